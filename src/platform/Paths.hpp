#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Where the game's read-only files and its private storage live.
class Paths {
 public:
  // The install directory, the folder that holds assets/: `override` when given, else the parent
  // of $OMBRISK_ASSETS_DIR when set, else the first of the folder beside the executable,
  // ../share/ombrisk beside it (an installed game) and, for a program still in its build folder,
  // the source tree it was built from. Empty when none holds assets/; `tried` then lists the
  // places looked at.
  static std::filesystem::path findInstallDir(const std::string& override,
                                              std::string* tried = nullptr);
  // The private storage directory: `override` if given (created if needed), else SDL's pref path.
  static std::optional<std::filesystem::path> storageDir(const std::string& override);
  // The user's pictures folder: XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by
  // default), else ~/Pictures. Empty when there is no home to speak of.
  static std::filesystem::path picturesDir();
};

}  // namespace platform
