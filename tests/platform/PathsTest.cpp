// Where the game looks for its assets and keeps its storage, given by the command line, the
// environment or nothing at all, as absolute, relative or odd values.
#include <SDL.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/Paths.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using platform::Paths;

namespace {

// Works in `dir` for one scope.
class ScopedWorkingDir {
 public:
  explicit ScopedWorkingDir(const fs::path& dir) : _old(fs::current_path()) {
    fs::current_path(dir);
  }
  ~ScopedWorkingDir() { fs::current_path(_old); }

 private:
  fs::path _old;
};

TEST(Paths, TheInstallDirComesFromTheCommandLineThenTheEnvironmentThenTheBuildTree) {
  TempDir dir;
  const fs::path game = fs::canonical(dir.path()) / "game";
  const fs::path other = fs::canonical(dir.path()) / "other";
  fs::create_directories(game / "assets");
  fs::create_directories(other / "assets");
  fs::create_directories(dir.path() / "empty");
  ScopedWorkingDir cwd(dir.path());
  struct Case {
    const char* what;
    std::string option;              // --assets
    std::optional<std::string> env;  // OMBRISK_ASSETS_DIR
    fs::path found;                  // empty: none
  };
  const Case cases[] = {
      {"the option", game.string(), std::nullopt, game},
      {"the option before the variable", game.string(), (other / "assets").string(), game},
      {"the option, relative to the working folder", "game", std::nullopt, game},
      {"the option, with a closing slash", game.string() + "/", std::nullopt, game},
      {"the option, naming a folder without assets", "empty", std::nullopt, {}},
      {"the option, naming nothing", "missing", std::nullopt, {}},
      {"the variable names the assets folder itself", "", (other / "assets").string(), other},
      {"the variable, with a closing slash", "", (other / "assets/").string(), other},
      {"the variable, relative", "", "other/assets", other},
      {"the variable, the working folder's assets", "", "assets", {}},
      {"the variable, naming nothing", "", "missing/assets", {}},
      {"an empty variable counts as none", "", "", fs::canonical(OMBRISK_SOURCE_DIR)},
      {"nothing given: the tree this test was built from", "", std::nullopt,
       fs::canonical(OMBRISK_SOURCE_DIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv env("OMBRISK_ASSETS_DIR", c.env);
    std::string tried = "untouched";
    EXPECT_EQ(Paths::findInstallDir(c.option, &tried), c.found);
    if (c.found.empty()) {
      EXPECT_NE(tried.find("assets"), std::string::npos) << tried;
    }
  }
  // Run from inside the game's folder, the variable may name the assets folder alone.
  ScopedWorkingDir inside(game);
  ScopedEnv env("OMBRISK_ASSETS_DIR", "assets");
  EXPECT_EQ(Paths::findInstallDir(""), game);
  ScopedEnv slash("OMBRISK_ASSETS_DIR", "assets/");
  EXPECT_EQ(Paths::findInstallDir(""), game);
}

TEST(Paths, TheStorageDirIsTheOptionMadeIfNeededElseTheUsersDataFolder) {
  TempDir dir;
  ScopedWorkingDir cwd(dir.path());
  // A folder given on the command line is made, with its parents.
  const fs::path nested = dir.path() / "a" / "b" / "saves";
  EXPECT_EQ(Paths::storageDir(nested.string()), nested);
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(Paths::storageDir("relative/saves"), fs::path("relative/saves"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "relative" / "saves"));
  // A file where the folder should be, or a folder under a file: no storage at all.
  std::ofstream(dir.path() / "taken") << "a file";
  EXPECT_EQ(Paths::storageDir((dir.path() / "taken").string()), std::nullopt);
  EXPECT_EQ(Paths::storageDir((dir.path() / "taken" / "below").string()), std::nullopt);

  // Nothing given: the game's folder in the user's data folder, made on the way.
  ScopedEnv home("HOME", (dir.path() / "home").string());
  ScopedEnv data("XDG_DATA_HOME", (dir.path() / "data").string());
  EXPECT_EQ(Paths::storageDir(""), dir.path() / "data" / "Zandrel" / "Ombrisk");
  EXPECT_TRUE(fs::is_directory(dir.path() / "data" / "Zandrel" / "Ombrisk"));
}

// Each folder of the game after the XDG variables and the home; an empty, relative or missing
// value never puts anything at the file system's root or in the working folder.
TEST(Paths, TheGamesFoldersFollowTheXdgVariablesAndTheHome) {
  struct Case {
    const char* what;
    std::optional<std::string> home, variable;
    std::string expected;  // "" for none
  };
  const std::string game = "/Zandrel/Ombrisk";
  struct Folder {
    const char* variable;
    fs::path (*get)();
    const char* underHome;
  } folders[] = {{"XDG_DATA_HOME", Paths::dataDir, "/.local/share"},
                 {"XDG_CONFIG_HOME", Paths::configDir, "/.config"},
                 {"XDG_STATE_HOME", Paths::stateDir, "/.local/state"}};
  for (const Folder& f : folders) {
    const Case cases[] = {
        {"the variable", "/h", "/x", "/x" + game},
        {"unset: its default in the home", "/h", std::nullopt,
         "/h" + std::string(f.underHome) + game},
        {"empty: its default", "/h", "", "/h" + std::string(f.underHome) + game},
        {"relative: its default", "/h", "rel", "/h" + std::string(f.underHome) + game},
        {"the variable needs no home", std::nullopt, "/x", "/x" + game},
        {"no home, no variable: none", std::nullopt, std::nullopt, ""},
        {"an empty home: none", "", "", ""},
        {"a relative home: none", "rel", std::nullopt, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.variable) + ": " + c.what);
      ScopedEnv home("HOME", c.home);
      ScopedEnv variable(f.variable, c.variable);
      EXPECT_EQ(f.get(), fs::path(c.expected));
    }
  }
  // Without a home nothing is made anywhere.
  ScopedEnv noHome("HOME", "");
  ScopedEnv noData("XDG_DATA_HOME", "");
  EXPECT_EQ(Paths::storageDir(""), std::nullopt);
}

// The suites run in a home of their own: nothing a test runs reads or writes the user's files.
TEST(Paths, TestsRunInAHomeOfTheirOwn) {
  const char* home = std::getenv("HOME");
  ASSERT_TRUE(home);
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_TRUE(user);
  std::error_code ec;
  EXPECT_FALSE(fs::equivalent(home, user->pw_dir, ec)) << home;
  EXPECT_EQ(Paths::dataDir(), fs::path(home) / ".local/share/Zandrel/Ombrisk");
}

}  // namespace
