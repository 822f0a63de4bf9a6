#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Where the game's read-only files and its private storage live.
class Paths {
 public:
  // The install directory: the first of `override`, $OMBRISK_ASSETS_DIR's parent, the folder
  // beside the executable, and the source tree the binary was built from, that holds assets/.
  // Empty when none does; `tried` then lists the places looked at.
  static std::filesystem::path findInstallDir(const std::string& override, std::string* tried = nullptr);
  // The private storage directory: `override` if given (created if needed), else SDL's pref path.
  static std::optional<std::filesystem::path> storageDir(const std::string& override);
};

}  // namespace platform
