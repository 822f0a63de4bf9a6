/*
 * Runs the built game binary through the shell, once or more per test, and judges it from outside
 * by its exit code, its stderr text and the files it leaves behind. The fixture gives each test a
 * temporary folder with an empty assets folder inside; tests build an argument string on top of it
 * and hand that to the runner, which returns the code and the captured text. In these tests a
 * badly formed option ends with code 2, a file, folder or display that cannot be used with code 1,
 * and a good run with 0. The storage folder is not made beforehand, so finding it after a refusal
 * means the game wrote too early.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int code;
  std::string err;
};

// Runs the game binary with arguments; stderr is captured.
Outcome ombrisk(const std::string& args,
                const std::string& environment = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy") {
  TempDir temp;
  fs::path err = temp.path() / "stderr";
  // The shell splits this line, so callers must put single quotes round paths inside args. The
  // environment text comes first and may be plain assignments or a whole env command.
  std::string cmd =
      environment + " '" + OMBRISK_BINARY + "' " + args + " >/dev/null 2>'" + err.string() + "'";
  int status = std::system(cmd.c_str());
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  // std::system gives a wait status, not the exit code: a child that exits with 2 typically comes
  // back as 512, and WEXITSTATUS turns that into 2.
  return {WEXITSTATUS(status), text.str()};
}

struct CommandLine : ::testing::Test {
  TempDir temp;
  // Must stay below temp: members are initialised in the order they are declared, and this one
  // reads temp.
  fs::path dir = temp.path();
  void SetUp() override { fs::create_directories(dir / "install" / "assets"); }
  std::string common() const {
    return "--headless --no-intro --assets '" + (dir / "install").string() + "' --storage '" +
           (dir / "storage").string() +
           "' --settings '" OMBRISK_SOURCE_DIR "/assets/settings.json'";
  }
};

}  // namespace

TEST_F(CommandLine, ABadValueIsToldInOneLineBeforeAnythingIsWritten) {
  struct Case {
    const char* args;
    const char* says;
  };
  // Each case goes last on the command line, so "--frames" alone really has nothing after it.
  // "Duzevivaz," leaves an empty name after its comma, which the message quotes as ''.
  for (const Case& c : {
           Case{"--bogus", "unknown option '--bogus'"},
           Case{"--frames", "--frames needs a value"},
           Case{"--frames -3", "--frames needs a positive whole number"},
           Case{"--window 12by4", "--window needs WIDTHxHEIGHT"},
           Case{"--window 800x", "--window needs WIDTHxHEIGHT"},
           Case{"--lang xx", "--lang needs one of en, fr, es, not 'xx'"},
           Case{"--autoplay Nope", "--autoplay needs mode names from Duzevivaz, Vovevazaruv"},
           Case{"--autoplay Duzevivaz,", "not ''"},
           Case{"--autoplay Duzevivaz --games 0", "--games needs a positive whole number"},
           Case{"--seed -1", "--seed needs a whole number"},
           Case{"--replay-seek soon", "--replay-seek needs a number of seconds"},
       }) {
    // Start each case without storage, or one case's leftovers would be blamed on those after it.
    fs::remove_all(dir / "storage");
    Outcome r = ombrisk(common() + " " + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    EXPECT_FALSE(fs::exists(dir / "storage")) << c.args << ": something was written";
  }
}

TEST_F(CommandLine, ALanguageIsTakenWithOrWithoutItsRegion) {
  for (const char* lang : {"fr", "es_ES.UTF-8", "EN"}) {
    Outcome r = ombrisk("--headless --no-intro --frames 2 --storage '" +
                        (dir / "storage").string() + "' --lang " + lang);
    // Only acceptance is checked here, not which language the game then shows.
    EXPECT_EQ(r.code, 0) << lang << ": " << r.err;
  }
}

TEST_F(CommandLine, WithoutADisplayItAsksForHeadlessAtOnce) {
  auto begin = std::chrono::steady_clock::now();
  std::string settings = "--storage '" + (dir / "storage").string() +
                         "' --settings '" OMBRISK_SOURCE_DIR "/assets/settings.json'";
  // env -u strips the inherited display variables and video driver, so the result does not depend
  // on the machine running the test. At 60 frames a second, 600 frames would take ten seconds, so
  // ending within one shows the refusal came up front.
  Outcome r = ombrisk("--frames 600 " + settings,
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy");
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(CommandLine, NamesAMissingAssetsDirectory) {
  Outcome r = ombrisk("--headless --frames 2 --assets '" + (dir / "nowhere").string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find((dir / "nowhere" / "assets").string()), std::string::npos) << r.err;
}

TEST_F(CommandLine, TheAssetsFolderItselfIsNotTakenForTheFolderThatHoldsIt) {
  Outcome r = ombrisk("--headless --frames 2 --assets '" OMBRISK_SOURCE_DIR "/assets'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--assets wants the folder that holds it"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(CommandLine, AScreenshotOrReportThatCannotBeWrittenIsToldBeforeTheRun) {
  // The parent folders do not exist, so opening this file for writing fails.
  const std::string nowhere = (dir / "no" / "such" / "file").string();
  for (std::string args : {"--frames 2 --screenshot '" + nowhere + "'",
                           "--autoplay Duzevivaz --report '" + nowhere + "'"}) {
    Outcome r = ombrisk(common() + " " + args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_NE(r.err.find("cannot write the"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "storage")) << args;
  }
}

TEST_F(CommandLine, NamesASettingsFileItCannotUse) {
  fs::path bad = dir / "settings.json";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the game
  // starts.
  std::ofstream(bad) << "{ not json";
  Outcome r = ombrisk("--headless --no-intro --frames 2 --storage '" + (dir / "storage").string() +
                      "' --settings '" + bad.string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
}

TEST_F(CommandLine, WritesTheLastHeadlessFrameAtTheWindowSize) {
  fs::path shot = dir / "shot.png";
  Outcome r =
      ombrisk(common() + " --frames 5 --window 640x400 --screenshot '" + shot.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> image(IMG_Load(shot.string().c_str()),
                                                             SDL_FreeSurface);
  // Stops here if the picture failed to load, since the next lines dereference it.
  ASSERT_TRUE(image);
  EXPECT_EQ(image->w, 640);
  EXPECT_EQ(image->h, 400);
}

// What a message carries from outside (a file's name, a parser's words) reaches the terminal
// made safe: no escape sequence, no line of its own, no invalid UTF-8.
TEST_F(CommandLine, AMessageCarryingOutsideTextIsToldMadeSafe) {
  const fs::path settings = dir / "settings.json";
  // The byte 0xff never occurs in valid UTF-8, the escape sequence would colour the terminal red,
  // and the line break would let FAKE pass for a message of its own.
  std::ofstream(settings) << "{\"a\": \xff\x1b[31m\r\nFAKE}";
  const std::string forged = (dir / "x\x1b[2J\nFAKE: line").string();
  for (const std::string& args :
       {"--headless --settings '" + settings.string() + "'",
        "--headless --settings '" OMBRISK_SOURCE_DIR "/assets/settings.json' --replay '" + forged +
            "'"}) {
    SCOPED_TRACE(args);
    Outcome r = ombrisk(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.find_first_of("\x1b\r"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\xff"), std::string::npos) << r.err;
  }
}
