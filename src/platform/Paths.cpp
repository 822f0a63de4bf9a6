#include "platform/Paths.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/OutsideData.hpp"

#ifdef OMBRISK_ANDROID
#include "platform/AndroidAssets.hpp"
#endif

namespace platform {

namespace fs = std::filesystem;

fs::path Paths::findInstallDir(const std::string& override, std::string* tried) {
  std::vector<fs::path> candidates;
#ifdef OMBRISK_ANDROID
  // The assets travel inside the APK; they are copied out where the game can read them as files.
  if (override.empty()) {
    fs::path unpacked = android::unpackedInstallDir();
    if (!unpacked.empty()) return unpacked;
    if (tried) *tried = "the APK's ombrisk-assets.txt";
    return {};
  }
#endif
  const char* env = std::getenv("OMBRISK_ASSETS_DIR");
  if (!override.empty()) {
    candidates.emplace_back(override);
  } else if (env && *env) {
    // The variable names the assets folder itself, with or without a closing slash.
    fs::path assets(env);
    if (!assets.has_filename()) assets = assets.parent_path();
    // A bare "assets" is the one of the working folder.
    candidates.push_back(assets.has_parent_path() ? assets.parent_path() : fs::path("."));
  } else {
    fs::path exe;
    if (char* base = SDL_GetBasePath()) {
      exe = base;
      SDL_free(base);
      candidates.push_back(exe);
      candidates.push_back(exe / ".." / "share" / "ombrisk");
    }
#if defined(OMBRISK_SOURCE_DIR) && defined(OMBRISK_BINARY_DIR)
    // Only a program still in its build folder falls back on the sources it was built from: an
    // installed copy never reads the build machine's tree.
    std::error_code ec;
    fs::path build = fs::weakly_canonical(OMBRISK_BINARY_DIR, ec);
    fs::path where = fs::weakly_canonical(exe, ec);
    auto [end, rest] = std::mismatch(build.begin(), build.end(), where.begin(), where.end());
    if (!exe.empty() && end == build.end()) candidates.emplace_back(OMBRISK_SOURCE_DIR);
#endif
  }
  std::string list;
  for (const fs::path& dir : candidates) {
    std::error_code ec;
    if (fs::is_directory(dir / "assets", ec)) return fs::weakly_canonical(dir, ec);
    list += (list.empty() ? "" : ", ") + (dir / "assets").string();
  }
  // The folder that holds settings.json is the assets folder itself, one too deep.
  std::error_code ec;
  if (!override.empty() && fs::is_regular_file(fs::path(override) / "settings.json", ec))
    list +=
        " (" + override + " is the assets folder itself: --assets wants the folder that holds it)";
  if (tried) *tried = list;
  return {};
}

std::optional<fs::path> Paths::storageDir(const std::string& override) {
  fs::path dir = override.empty() ? dataDir() : fs::path(override);
  if (dir.empty()) return std::nullopt;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return std::nullopt;
  return dir;
}

namespace {
#if defined(__linux__) && !defined(__ANDROID__)
constexpr bool xdgDesktop = true;
#else
constexpr bool xdgDesktop = false;
#endif

// One of the XDG base directories: the variable when it holds an absolute path, else its default
// under the home, else empty.
fs::path xdgHome(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (value && *value && fs::path(value).is_absolute()) return fs::path(value);
  fs::path home = Paths::home();
  return home.empty() ? fs::path() : home / underHome;
}

fs::path gameFolder(const fs::path& base) {
  return base.empty() ? fs::path() : base / "Zandrel" / "Ombrisk";
}

// SDL's own place for the app's files, on a phone. A browser's page mounts its storage itself.
fs::path prefPath() {
#ifdef __EMSCRIPTEN__
  return {};
#else
  char* pref = SDL_GetPrefPath("Zandrel", "Ombrisk");
  if (!pref) return {};
  fs::path dir(pref);
  SDL_free(pref);
  return dir;
#endif
}
}  // namespace

fs::path Paths::home() {
  const char* home = std::getenv("HOME");
  if (!home || !*home || !fs::path(home).is_absolute()) return {};
  return fs::path(home);
}

fs::path Paths::dataDir() {
  if (!xdgDesktop) return prefPath();
  return gameFolder(xdgHome("XDG_DATA_HOME", ".local/share"));
}

fs::path Paths::configDir() {
  if (!xdgDesktop) return prefPath();
  return gameFolder(xdgHome("XDG_CONFIG_HOME", ".config"));
}

fs::path Paths::stateDir() {
  if (!xdgDesktop) return {};
  return gameFolder(xdgHome("XDG_STATE_HOME", ".local/state"));
}

namespace {
// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/Pictures" or "/abs/path", with
// the shell's escaping of quotes, backslashes and dollars.
std::optional<fs::path> userDirsPictures(const fs::path& file, const fs::path& home) {
  std::string error;
  auto text = readBounded(file, 64 * 1024, error);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string raw = line.substr(key.size()), value;
    for (std::size_t i = 0; i < raw.size() && raw[i] != '"'; ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
      value += raw[i];
    }
    if (value.rfind("$HOME", 0) == 0) return home / fs::path(value.substr(5)).relative_path();
    if (fs::path(value).is_absolute()) return fs::path(value);
  }
  return std::nullopt;
}
}  // namespace

fs::path Paths::picturesDir() {
  fs::path home = Paths::home();
  if (home.empty()) return {};
  if (auto dir = userDirsPictures(xdgHome("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", home))
    return *dir;
  return home / "Pictures";
}

}  // namespace platform
