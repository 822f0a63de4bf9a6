// The game binary started on missing, empty, half-empty, unreachable and full folders: each run
// gives a clear message and an exit code, or carries on and keeps what was saved before.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "game/Record.hpp"
#include "game/SaveFile.hpp"
#include "game/Settings.hpp"
#include "platform/Storage.hpp"
#include "platform/StorageLock.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string out;  // the game's log lines
  std::string err;  // its messages
};

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CommandLineConditions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.path();
    ASSERT_FALSE(dir.empty());
    // Reachable by the unprivileged user the unreadable-storage run may switch to.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    if (!mountPoint.empty()) ::umount2(mountPoint.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::permissions(dir / "storage", fs::perms::owner_all, ec);
  }

  // Runs the game headless, for a few frames unless the arguments say otherwise; `prefix` goes
  // before the program (setpriv ...).
  Outcome ombrisk(const std::string& args, const std::string& prefix = "", bool intro = false) {
    fs::path out = dir / "run.out", err = dir / "run.err";
    std::string cmd =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + prefix + " '" + OMBRISK_BINARY +
        "' --headless --verbose " + (intro ? "" : "--no-intro ") +
        (args.find("--autoplay") == std::string::npos && args.find("--replay") == std::string::npos
             ? "--frames 120 "
             : "") +
        args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), contentOf(out),
              contentOf(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
  }
  std::string storageArg() const { return "--storage '" + (dir / "storage").string() + "'"; }

  TempDir temp;
  fs::path dir;
  fs::path mountPoint;
};

}  // namespace

TEST_F(CommandLineConditions, AssetsFolderThatIsMissingOrEmptyStopsWithAMessage) {
  fs::create_directories(dir / "empty" / "assets");
  fs::create_directories(dir / "settings-only" / "assets");
  fs::copy_file(fs::path(OMBRISK_SOURCE_DIR) / "assets" / "settings.json",
                dir / "settings-only" / "assets" / "settings.json");
  struct Case {
    const char* folder;
    int code;
    const char* message;  // in the errors for an exit code 1, in the log otherwise
  };
  for (const Case& c : {Case{"missing", 1, "cannot find the assets directory"},
                        Case{"empty", 1, "settings.json: cannot be read"},
                        Case{"settings-only", 0, "asset folder missing"}}) {
    SCOPED_TRACE(c.folder);
    Outcome r = ombrisk("--assets '" + (dir / c.folder).string() + "' " + storageArg());
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE((c.code ? r.err : r.out).find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(CommandLineConditions, StorageOutOfReachKeepsItsSaveAndTheGameRuns) {
  ASSERT_EQ(ombrisk(storageArg()).code, 0);
  const std::string saved = contentOf(dir / "storage" / "hviuqnzafinessye");
  ASSERT_FALSE(saved.empty());
  fs::permissions(dir / "storage", fs::perms::none);
  // Permissions do not stop root: that run switches to an unprivileged user first.
  if (::geteuid() == 0 && std::system("command -v setpriv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "running as root without setpriv to give it up";
  std::string prefix = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  Outcome r = ombrisk(storageArg(), prefix);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("SAVE FAILED: "), std::string::npos) << r.out.substr(0, 2000);
  fs::permissions(dir / "storage", fs::perms::owner_all);
  EXPECT_EQ(contentOf(dir / "storage" / "hviuqnzafinessye"), saved);
}

TEST_F(CommandLineConditions, StorageThatCannotBeMadeStopsWithAMessage) {
  std::ofstream(dir / "a-file") << "in the way";
  Outcome r = ombrisk("--storage '" + (dir / "a-file" / "storage").string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot use the storage directory"), std::string::npos) << r.err;
}

TEST_F(CommandLineConditions, AFullStorageKeepsTheSavesWholeAndTheGameRuns) {
  fs::create_directories(dir / "storage");
  if (::mount("tmpfs", (dir / "storage").c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs (needs root and CAP_SYS_ADMIN): "
                 << std::strerror(errno);
  mountPoint = dir / "storage";
  // A played game leaves both the save file and the local game-services file. The second game
  // has a seed of its own, so that it ends on another score: a score the leaderboard already
  // holds changes nothing there, and the game-services file would not be written at all.
  const std::string game = "--autoplay Vovevazaruv --games 1 " + storageArg();
  ASSERT_EQ(ombrisk(game + " --seed 1").code, 0);
  std::map<std::string, std::string> before;
  for (const auto& entry : fs::directory_iterator(dir / "storage"))
    if (entry.is_regular_file()) before[entry.path().filename().string()] = contentOf(entry.path());
  ASSERT_EQ(before.count("hviuqnzafinessye"), 1u);
  ASSERT_EQ(before.count("gameservices.json"), 1u);
  {
    std::ofstream filler(dir / "storage" / "filler", std::ios::binary);
    std::string block(4096, 'f');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
  }

  Outcome r = ombrisk(game + " --seed 2");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("SAVE FAILED: "), std::string::npos);
  EXPECT_NE(r.out.find("cannot write gameservices.json"), std::string::npos);
  for (const auto& [name, content] : before)
    EXPECT_EQ(contentOf(dir / "storage" / name), content) << name;
  for (const auto& entry : fs::directory_iterator(dir / "storage")) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(before.count(name) || name == "filler" || name == "replays")
        << "left behind: " << name;
  }
  // The recording that did not fit leaves no half-written file among the kept ones.
  for (const auto& entry : fs::directory_iterator(dir / "storage" / "replays"))
    EXPECT_EQ(entry.path().extension(), ".ombrisk-replay") << "left behind: " << entry.path();
}

// Two copies on one folder would each save over the other's record: the second one says so and
// stops, unless it is the bot (or a replay), which then plays on a storage of its own.
TEST_F(CommandLineConditions, ASecondCopyOnABusyStorageSaysSoOrPlaysOnAStorageOfItsOwn) {
  fs::create_directories(dir / "storage");
  platform::StorageLock firstCopy(dir / "storage");
  ASSERT_TRUE(firstCopy.held()) << firstCopy.error();
  struct Case {
    std::string args;
    int code;
  } cases[] = {
      {"", 1},
      {"--autoplay Vovevazaruv --games 1 --seconds 5", 0},
      {"--replay '" OMBRISK_SOURCE_DIR "/tests/replays/vovevazaruv-short.ombrisk-replay'", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = ombrisk(c.args + " " + storageArg());
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.args.rfind("--replay", 0) != 0) {
      EXPECT_EQ(r.err.rfind(
                    "ombrisk: another copy of the game is using " + (dir / "storage").string(), 0),
                0u)
          << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(dir / "storage")) << "the first copy's folder was written to";
  }
}

// A file of the player's among the recordings stops neither the recording of the next game nor
// the bot, which ends after its one game.
TEST_F(CommandLineConditions, AStrayFileAmongTheRecordingsStopsNoRecordingAndNoBot) {
  fs::create_directories(dir / "storage" / "replays");
  std::ofstream(dir / "storage" / "replays" / "best-Duzevivaz-1.ombrisk-replay");
  Outcome r = ombrisk("--autoplay Vovevazaruv --games 1 --seconds 5 --report '" +
                          (dir / "report.json").string() + "' " + storageArg(),
                      "timeout -s KILL 120");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "storage" / "replays" / "best-Duzevivaz-1.ombrisk-replay"));
  int recordings = 0;
  for (const auto& entry : fs::directory_iterator(dir / "storage" / "replays"))
    recordings += entry.path().filename().string().find("-Vovevazaruv-") == 20;
  EXPECT_EQ(recordings, 1);
  EXPECT_NE(contentOf(dir / "report.json").find("\"games\""), std::string::npos);
}

// A game asked to end by a signal ends as a quit from its pause dialog does: the record is saved
// with what the game counted, the recording is kept as a game left without a result, the bot's
// report is written, and the exit code tells which signal it was.
TEST_F(CommandLineConditions, ASignalToEndQuitsTheGameAndKeepsItsRecord) {
  std::string error;
  auto settings = zandrel::ombrisk::Settings::load(
      fs::path(OMBRISK_SOURCE_DIR) / "assets" / "settings.json", error);
  ASSERT_TRUE(settings) << error;
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    fs::remove_all(dir / "storage");
    fs::remove(dir / "report.json");
    fs::remove(dir / "run.out");
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::freopen((dir / "run.out").c_str(), "w", stdout);
      std::freopen((dir / "run.err").c_str(), "w", stderr);
      const std::string storage = (dir / "storage").string(),
                        report = (dir / "report.json").string();
      ::execl(OMBRISK_BINARY, OMBRISK_BINARY, "--headless", "--no-intro", "--verbose", "--autoplay",
              "Duzevivaz", "--games", "1", "--seed", "3", "--storage", storage.c_str(), "--report",
              report.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Into the game: the bot has begun it, and plays for a second (minutes of game time).
    for (int i = 0;
         i < 1200 && contentOf(dir / "run.out").find("autoplay: a game of") == std::string::npos;
         ++i)
      ::usleep(50'000);
    ::usleep(1'000'000);
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << contentOf(dir / "run.err");

    platform::Storage storage(dir / "storage");
    zandrel::ombrisk::Record record;
    ASSERT_EQ(zandrel::ombrisk::SaveFile(storage, settings->saveKey()).load(record),
              zandrel::ombrisk::SaveFile::Read::Loaded);
    EXPECT_EQ(record.counter("modes"), 1);
    // What the game counted reaches the record: its kills, as the bot's report has them.
    auto report = nlohmann::json::parse(contentOf(dir / "report.json"), nullptr, false);
    ASSERT_TRUE(report.contains("games") && report["games"].size() == 1u) << report.dump();
    for (const auto& [kind, kills] : report["games"][0]["kills"].items())
      EXPECT_EQ(record.counter(kind), kills.get<long long>()) << kind;
    int quits = 0;
    for (const auto& entry : fs::directory_iterator(dir / "storage" / "replays"))
      quits += entry.path().filename().string().find("-Duzevivaz-") == 20 &&
               entry.path().filename().string().find("-quit.") != std::string::npos;
    EXPECT_EQ(quits, 1);
  }
}

namespace {

// An install folder whose assets/ are the shipped ones, linked one by one, except where a test
// puts something else.
fs::path linkedAssets(const fs::path& at) {
  fs::path shipped = fs::path(OMBRISK_SOURCE_DIR) / "assets";
  for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
    fs::path target = at / "assets" / fs::relative(entry.path(), shipped);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else {
      fs::create_symlink(entry.path(), target);
    }
  }
  return at;
}

}  // namespace

TEST_F(CommandLineConditions, ASettingsFileThatCannotBeUsedIsToldInOneLineBeforeTheIntro) {
  fs::create_directories(dir / "a-folder");
  std::ofstream(dir / "bad.json") << "{\"saveKeyPieces\": [";
  std::ofstream(dir / "huge.json").close();
  fs::resize_file(dir / "huge.json", 2 << 20);
  ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  struct Case {
    fs::path file;
    const char* says;
  } cases[] = {{dir / "a-folder", "is a directory"},
               {dir / "huge.json", "larger than the limit of 1 MiB"},
               {"/dev/zero", "is not a regular file"},
               {dir / "pipe.json", "is not a regular file"},
               {dir / "bad.json", "not valid JSON"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Two frames: the intro has barely begun.
    Outcome r = ombrisk("--frames 2 --settings '" + c.file.string() + "' " + storageArg(),
                        "timeout -s KILL 30", true);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("ombrisk: settings file " + c.file.string() + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(CommandLineConditions, UnusableLanguageIntroAndFontFilesAreNamedAndTheGameGoesOn) {
  fs::path install = linkedAssets(dir / "install");
  fs::remove(install / "assets/xml/lang-en.xml");
  fs::create_directories(install / "assets/xml/lang-en.xml");
  fs::remove(install / "assets/intro/zandrellogo.json");
  std::ofstream(install / "assets/intro/zandrellogo.json")
      << R"({"frames": "many", "frameWidth": 480, "frameHeight": 240})";
  for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    fs::remove(install / "assets/fonts" / face);
    std::ofstream(install / "assets/fonts" / face) << "not a font";
  }
  // Past the intro and its fade, into the menus; a headless run plays the intro only when its
  // frames are saved.
  Outcome r = ombrisk("--frames 400 --lang en --screenshot '" + (dir / "last.png").string() +
                          "' --assets '" + install.string() + "' " + storageArg(),
                      "", true);
  EXPECT_EQ(r.code, 0) << r.err;
  for (std::string line :
       {"LANG: language file " + (install / "assets/xml/lang-en.xml").string() + ": is a directory",
        "intro: " + (install / "assets/intro/zandrellogo.json").string() + ": the field \"frames\"",
        "cannot open font " + (install / "assets/fonts/DejaVuSans").string()}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out.substr(0, 3000);
  }
}

// Opening a pipe waits for a writer: a replay, or a file of the game's own, that is not a regular
// file is refused in one line instead of hanging the game.
TEST_F(CommandLineConditions, FilesThatAreNotRegularFilesAreRefusedInOneLine) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directories(dir / "a-folder");
  for (fs::path replay : {dir / "pipe", fs::path("/dev/zero"), dir / "a-folder"}) {
    SCOPED_TRACE(replay);
    Outcome r = ombrisk("--replay '" + replay.string() + "' " + storageArg(), "timeout -s KILL 30");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.err.rfind("ombrisk: " + replay.string() + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  fs::path install = linkedAssets(dir / "install");
  for (const char* file : {"assets/xml/lang-en.xml", "assets/intro/zandrellogo.json"}) {
    fs::remove(install / file);
    ASSERT_EQ(::mkfifo((install / file).c_str(), 0600), 0);
  }
  Outcome r = ombrisk("--frames 400 --lang en --screenshot '" + (dir / "last.png").string() +
                          "' --assets '" + install.string() + "' " + storageArg(),
                      "timeout -s KILL 30", true);
  EXPECT_EQ(r.code, 0) << r.err;
  for (std::string line : {"LANG: language file " + (install / "assets/xml/lang-en.xml").string() +
                               ": is not a regular file",
                           "intro: " + (install / "assets/intro/zandrellogo.json").string() +
                               ": is not a regular file"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out.substr(0, 3000);
  }
}

TEST_F(CommandLineConditions, AUserNameThatIsNotUtf8IsShownMendedAndTheGameRuns) {
  Outcome r = ombrisk("--frames 300 " + storageArg(), "USER=\"$(printf 'Pl\\377yer')\"");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"displayName\":\"Pl\xef\xbf\xbdyer\""), std::string::npos)
      << r.out.substr(0, 3000);
}
