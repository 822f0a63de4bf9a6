/*
 * Answers questions about the host from sources picked at compile time: Android's Build fields,
 * the browser under Emscripten, or uname, the DMI vendor file and SDL elsewhere. Nothing is
 * cached, so each call asks its source again.
 */
#include "platform/Device.hpp"

#include <SDL.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/Web.hpp"

#ifdef OMBRISK_ANDROID
#include "platform/AndroidJni.hpp"
#endif

namespace platform {

namespace {
std::string lower(std::string s) {
  // Taking unsigned char matters: std::tolower is undefined for negative values, which non-ASCII
  // bytes become where char is signed.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
// Strips the end only; leading blanks stay.
[[maybe_unused]] std::string trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}
// The kernel's name and release ("Linux 6.1.0-18-amd64"), or the platform's name without them.
[[maybe_unused]] std::string kernelText() {
  struct utsname system {};
  if (uname(&system) != 0 || !system.sysname[0]) return SDL_GetPlatform();
  std::string text = system.sysname;
  if (system.release[0]) text += std::string(" ") + system.release;
  return text;
}
}  // namespace

std::string Device::languageCode() {
  std::string code;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // The list ends with an entry whose language is null, so an empty list fails this test. The
    // text is copied before the single SDL_free releases the whole list.
    if (locales[0].language) code = languageOf(locales[0].language);
    SDL_free(locales);
  }
  return code.empty() ? "en" : code;
}

std::string Device::languageOf(std::string_view locale) {
  // With no separator the search yields npos and substr keeps the whole name, so "FR" becomes
  // "fr".
  return lower(std::string(locale.substr(0, locale.find_first_of("_-.@"))));
}

std::string Device::osText() {
#ifdef OMBRISK_ANDROID
  const std::string release =
      android::staticText(android::env(), "android/os/Build$VERSION", "RELEASE");
  return release.empty() ? "Android" : "Android " + release;
#elif defined(__EMSCRIPTEN__)
  return web::browserName();
#else
  return kernelText();
#endif
}

std::string Device::manufacturer() {
#ifdef OMBRISK_ANDROID
  const std::string maker =
      trim(android::staticText(android::env(), "android/os/Build", "MANUFACTURER"));
  if (!maker.empty()) return maker;
#elif defined(__EMSCRIPTEN__)
  return web::browserVendor();
#else
  std::ifstream vendor("/sys/class/dmi/id/sys_vendor");
  std::string text;
  // trim() works on a copy, so the test leaves text as read and the result is trimmed again. A
  // missing file or a blank first line falls through to "unknown".
  if (vendor && std::getline(vendor, text) && !trim(text).empty()) return trim(text);
#endif
  return "unknown";
}

std::string Device::platformName() {
#ifdef OMBRISK_ANDROID
  return "android";
#elif defined(__EMSCRIPTEN__)
  return web::browserName();
#else
  return lower(SDL_GetPlatform());
#endif
}

}  // namespace platform
