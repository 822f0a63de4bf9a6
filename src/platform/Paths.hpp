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
  // The private storage directory: `override` if given, else dataDir(); made if needed. nullopt
  // when it cannot be made, or when nothing is given and there is no data folder (no home).
  static std::optional<std::filesystem::path> storageDir(const std::string& override);

  // The user's home: $HOME when it names an absolute folder, else empty. An empty or missing
  // HOME gives no default folder at all rather than folders at the file system's root.
  static std::filesystem::path home();
  // The game's own folders on a Linux desktop, after the XDG base directories: each variable
  // (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_STATE_HOME) when it holds an absolute path, else its
  // default under the home (~/.local/share, ~/.config, ~/.local/state), followed by
  // "Zandrel/Ombrisk". An empty or relative value counts as unset. Empty when there is no home.
  // None of them is made here. On a phone the data and config folders are the app's internal
  // storage and there is no state folder; in a browser there are none.
  //   data:   the save, the records of the game services, replays/
  //   config: window.json (the window's place and size)
  //   state:  ombrisk.log and the older runs' logs
  static std::filesystem::path dataDir();
  static std::filesystem::path configDir();
  static std::filesystem::path stateDir();

  // The user's pictures folder: XDG_PICTURES_DIR of user-dirs.dirs in the XDG config home, else
  // ~/Pictures. Empty when there is no home to speak of.
  static std::filesystem::path picturesDir();
};

}  // namespace platform
