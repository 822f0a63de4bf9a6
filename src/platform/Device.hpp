#pragma once

#include <string>

namespace platform {

// What the game may know of the device it runs on.
struct Device {
  // Two-letter lower-case language code of the user's first preferred locale ("en" if none).
  static std::string languageCode();
  // The operating system's name as the platform reports it ("Linux", "Android").
  static std::string osText();
  // The machine's maker, or "unknown".
  static std::string manufacturer();
  // "android" on Android, the browser (as osText()) in a browser, otherwise the desktop
  // platform's name in lower case ("linux").
  static std::string platformName();
  // Overrides languageCode() (the --lang option); empty restores the device's own.
  static void overrideLanguage(std::string code);
};

}  // namespace platform
