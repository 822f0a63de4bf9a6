#include "platform/Paths.hpp"

#include <SDL.h>

#include <cstdlib>
#include <vector>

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
  if (!override.empty()) {
    candidates.emplace_back(override);
  } else {
    if (const char* env = std::getenv("OMBRISK_ASSETS_DIR")) candidates.push_back(fs::path(env).parent_path());
    if (char* base = SDL_GetBasePath()) {
      fs::path exe(base);
      SDL_free(base);
      candidates.push_back(exe);
      candidates.push_back(exe / ".." / "share" / "ombrisk");
    }
#ifdef OMBRISK_SOURCE_DIR
    candidates.emplace_back(OMBRISK_SOURCE_DIR);
#endif
  }
  std::string list;
  for (const fs::path& dir : candidates) {
    std::error_code ec;
    if (fs::is_directory(dir / "assets", ec)) return fs::weakly_canonical(dir, ec);
    list += (list.empty() ? "" : ", ") + (dir / "assets").string();
  }
  if (tried) *tried = list;
  return {};
}

std::optional<fs::path> Paths::storageDir(const std::string& override) {
  if (!override.empty()) {
    std::error_code ec;
    fs::create_directories(override, ec);
    if (!fs::is_directory(override, ec)) return std::nullopt;
    return fs::path(override);
  }
  char* pref = SDL_GetPrefPath("Zandrel", "Ombrisk");
  if (!pref) return std::nullopt;
  fs::path dir(pref);
  SDL_free(pref);
  return dir;
}

}  // namespace platform
