// The game binary with homes that are missing, empty or odd, and in runs that must leave the
// player's files alone: the bot and replays.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, the same as an empty file, so a test that
// cares about the difference has to check that the file exists.
std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
  int code = -1;
  std::string out, err;
};

class HomeFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.path();
    ASSERT_FALSE(dir.empty());
    // The two folders sit side by side under dir, and run.out and run.err go in dir itself, so the
    // captured output never shows up in a listing of home or work.
    home = dir / "home";
    work = dir / "work";
    fs::create_directories(home);
    fs::create_directories(work);
  }
  // Runs the game from the folder `work` with `environment` before it (unset variables first:
  // "-u XDG_DATA_HOME HOME=").
  Outcome ombrisk(const std::string& environment, const std::string& args) {
    const fs::path out = dir / "run.out", err = dir / "run.err";
    // The shell splits environment and args into words, so a path inside them must bring its own
    // quotes, as homeIs() does. The -u options come first because env stops reading options at the
    // first NAME=value. Each run truncates run.out and run.err, so an Outcome holds the output of
    // its own run alone.
    const std::string cmd = "cd '" + work.string() + "' && env " + environment +
                            " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + OMBRISK_BINARY +
                            "' --no-intro --settings '" OMBRISK_SOURCE_DIR
                            "/assets/settings.json' " +
                            args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    // A game killed by signal 11 gives 139 on either branch: the shell reports 128 + 11 as its
    // exit code, or, if the shell's process itself was killed, the sum is made here.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), contentOf(out),
            contentOf(err)};
  }
  std::string homeIs() const { return "HOME='" + home.string() + "'"; }

  // Every file under `folder`, relative to it.
  static std::vector<std::string> filesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // Folders are left out, so one created without a file in it goes unnoticed.
      if (!it->is_directory()) files.push_back(fs::relative(it->path(), folder).string());
    }
    // The order of iteration is unspecified; sorting lets two listings be compared with ==.
    std::sort(files.begin(), files.end());
    return files;
  }

  TempDir temp;
  fs::path dir;
  fs::path home;  // the player's
  fs::path work;  // where the game is started
  // Kept relative so that home / data lands inside the test's home; an absolute right-hand path
  // would replace home altogether.
  const fs::path data = fs::path(".local/share/Zandrel/Ombrisk");
};

const std::string save = "hviuqnzafinessye";
// The trailing space matters: homeIs() is appended directly after it.
const std::string unsetXdg = "-u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME ";
const std::string golden = OMBRISK_SOURCE_DIR "/tests/replays/vovevazaruv-short.ombrisk-replay";

}  // namespace

TEST_F(HomeFolders, WithoutAHomeAHeadlessRunKeepsNothingAndAWindowedOneSaysSo) {
  struct Case {
    const char* what;
    std::string environment;
  } cases[] = {
      {"no HOME", "-u HOME -u XDG_DATA_HOME -u XDG_STATE_HOME"},
      {"HOME empty", "-u XDG_DATA_HOME -u XDG_STATE_HOME HOME="},
      {"HOME and XDG_DATA_HOME empty", "HOME= XDG_DATA_HOME= XDG_STATE_HOME="},
      {"a relative HOME", "-u XDG_DATA_HOME -u XDG_STATE_HOME HOME=rel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome headless = ombrisk(c.environment, "--headless --frames 10");
    EXPECT_EQ(headless.code, 0) << headless.err;
    EXPECT_EQ(headless.err, "");
    Outcome windowed = ombrisk(c.environment, "--frames 10");
    EXPECT_EQ(windowed.code, 0) << windowed.err;
    // Exactly one line: a second message would fail the test as surely as silence.
    EXPECT_EQ(std::count(windowed.err.begin(), windowed.err.end(), '\n'), 1) << windowed.err;
    EXPECT_NE(windowed.err.find("nothing"), std::string::npos) << windowed.err;
    // The run starts in work, so a HOME=rel taken at its word would leave its files under work/rel
    // and be caught here.
    EXPECT_EQ(filesUnder(work), std::vector<std::string>{}) << "nothing in the working folder";
  }
  // Nothing was put at the file system's root either.
  EXPECT_FALSE(fs::exists("/Zandrel"));
  // An empty HOME joined with "/.local/share" becomes an absolute path at the root, which is what
  // these checks look for.
  EXPECT_FALSE(fs::exists("/.local/share/Zandrel"));
  EXPECT_FALSE(fs::exists("/.local/state/Zandrel"));
}

TEST_F(HomeFolders, AnEmptyXdgVariableMeansItsDefaultInTheHome) {
  // The variables are set but empty, unlike the unset ones of unsetXdg. The checks below cover the
  // data and state folders.
  Outcome r = ombrisk(homeIs() + " XDG_DATA_HOME= XDG_STATE_HOME= XDG_CONFIG_HOME=",
                      "--headless --frames 10");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(home / data / save));
  EXPECT_TRUE(fs::exists(home / ".local/state/Zandrel/Ombrisk/ombrisk.log"));
}

TEST_F(HomeFolders, TheBotWithoutAStorageFolderAndReplaysLeaveThePlayersFilesAlone) {
  // What the player has: a record and the window as it was left, in the place of old.
  fs::create_directories(home / data);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // game starts.
  std::ofstream(home / data / save) << "the player's record";
  const std::string window = R"({"width": 900, "height": 500, "x": 40, "y": 30})";
  std::ofstream(home / data / "window.json") << window;
  // Taken once both files exist. An equal listing after a run rules out new files anywhere in
  // home, logs included, but not a rewrite under the same name, hence the separate checks of the
  // contents.
  const std::vector<std::string> before = filesUnder(home);
  struct Case {
    const char* what;
    std::string args;
  } cases[] = {
      {"the bot", "--headless --autoplay Duzevivaz --games 1 --seconds 20"},
      {"a headless replay", "--headless --replay '" + golden + "'"},
      {"a replay in a window", "--replay '" + golden + "' --replay-seek 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All the cases share one home, so a file left by one run would also fail the cases after it.
    Outcome r = ombrisk(unsetXdg + homeIs(), c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(filesUnder(home), before);
    EXPECT_EQ(contentOf(home / data / save), "the player's record");
    EXPECT_EQ(contentOf(home / data / "window.json"), window);
  }
}

TEST_F(HomeFolders, AWindowedRunLogsToItsFileKeepsTheWindowInTheConfigFolderAndPrintsNothing) {
  fs::create_directories(home / data);
  // The window file starts in the data folder, and the run is expected to move it to the config
  // folder.
  std::ofstream(home / data / "window.json")
      << R"({"width": 900, "height": 500, "x": 40, "y": 30})";
  const std::string environment = unsetXdg + homeIs();
  Outcome r = ombrisk(environment, "--frames 20");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "") << "standard output stays quiet";
  EXPECT_EQ(r.err, "");
  // The window moved to the config folder, nothing lost.
  EXPECT_FALSE(fs::exists(home / data / "window.json"));
  const std::string kept = contentOf(home / ".config/Zandrel/Ombrisk/window.json");
  EXPECT_NE(kept.find("\"width\": 900"), std::string::npos) << kept;
  // The log holds the game's own lines, and not the record.
  const fs::path logs = home / ".local/state/Zandrel/Ombrisk";
  // Read before the second run, because that run starts a new ombrisk.log; the text is compared
  // below with ombrisk.log.1.
  const std::string log = contentOf(logs / "ombrisk.log");
  EXPECT_NE(log.find("SAVE GAME TO: "), std::string::npos) << log;
  EXPECT_NE(log.find("LOAD GAME: "), std::string::npos) << log;
  EXPECT_EQ(log.find("totalPoints"), std::string::npos) << log;

  // --verbose shows the same lines on standard output; the earlier run's file is kept.
  Outcome verbose = ombrisk(environment, "--headless --frames 10 --verbose");
  EXPECT_EQ(verbose.code, 0) << verbose.err;
  EXPECT_NE(verbose.out.find("SAVE GAME TO: "), std::string::npos) << verbose.out;
  // Equality with the whole earlier text shows that the first log was set aside complete, not cut
  // short or appended to.
  EXPECT_EQ(contentOf(logs / "ombrisk.log.1"), log);
}

TEST_F(HomeFolders, APadMappingsFileInTheConfigFolderIsReadAtStart) {
  const fs::path config = home / ".config/Zandrel/Ombrisk";
  fs::create_directories(config);
  // One comment line and one mapping: the expected count of 1 shows that the "#" line is not
  // counted.
  std::ofstream(config / "gamecontrollerdb.txt")
      << "# pads of my own\n"
         "03000000aa11000000bb000000000000,My Pad,a:b0,b:b1,start:b7,leftx:a0,lefty:a1,"
         "platform:Linux,\n";
  // Without --verbose a windowed run prints nothing on standard output, and the line looked for
  // below would not be there.
  Outcome r = ombrisk(unsetXdg + homeIs(), "--frames 5 --verbose");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("pad mappings: 1 read from " + (config / "gamecontrollerdb.txt").string()),
            std::string::npos)
      << r.out.substr(0, 2000);
}
