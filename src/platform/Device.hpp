#pragma once

#include <string>
#include <string_view>

namespace platform {

// What the game may know of the device it runs on.
struct Device {
  // The language of the user's first preferred locale, lower-cased ("fr" for fr_FR.UTF-8, "est"
  // for est_EE; "en" if none).
  static std::string languageCode();
  // The language subtag of a locale name, the part before the first "_", "-", "." or "@",
  // lower-cased: "fr_FR.UTF-8" -> "fr", "pt-BR" -> "pt", "EST_EE" -> "est".
  static std::string languageOf(std::string_view locale);
  // The operating system's name and version as the platform reports them ("Linux 6.1.0-18-amd64").
  static std::string osText();
  // The machine's maker, or "unknown".
  static std::string manufacturer();
  // "android" on Android, the browser (as osText()) in a browser, otherwise the desktop
  // platform's name in lower case ("linux").
  static std::string platformName();
};

}  // namespace platform
