// The desktop window: its remembered size, place and full screen, the pictures folder and the
// F12 screenshot.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/App.hpp"
#include "platform/Log.hpp"
#include "platform/Paths.hpp"
#include "platform/ScreenshotKey.hpp"
#include "platform/Storage.hpp"
#include "platform/WindowSettings.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using platform::ScreenRect;
using platform::WindowSettings;

namespace {

// Always sets a position. Tests that need a window without one fill in a WindowSettings by hand.
WindowSettings placed(int x, int y, int w, int h, bool full = false) {
  WindowSettings s;
  s.width = w;
  s.height = h;
  s.hasPosition = true;
  s.x = x;
  s.y = y;
  s.fullscreen = full;
  return s;
}

// x and y carry meaning only together with hasPosition, so they are compared just when both sides
// have a position. A difference in the flag itself is still reported.
void expectSame(const WindowSettings& a, const WindowSettings& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.hasPosition, b.hasPosition);
  if (a.hasPosition && b.hasPosition) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
  }
  EXPECT_EQ(a.fullscreen, b.fullscreen);
}

}  // namespace

TEST(WindowSettings, SurvivesTheRoundTripThroughItsFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  platform::Storage storage(dir.path());
  EXPECT_FALSE(WindowSettings::read(storage)) << "no file yet";

  WindowSettings unplaced;
  unplaced.width = 1024;
  unplaced.height = 600;
  // The samples cover a negative x, as on a display left of the main one, a tiny 16 by 16 window,
  // and settings without a position. They share one storage, so the second and third writes also
  // have to replace an existing file.
  for (const WindowSettings& s :
       {placed(-1900, 40, 1600, 900, true), placed(0, 0, 16, 16), unplaced}) {
    ASSERT_TRUE(s.write(storage));
    auto back = WindowSettings::read(storage);
    ASSERT_TRUE(back);
    expectSame(*back, s);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // Comparing the whole listing, and not just looking for the file, is what exposes a leftover
  // temporary file: it would add a second name.
  EXPECT_EQ(names, std::vector<std::string>{std::string(WindowSettings::fileName)});
}

// Width and height are both required, must be whole JSON numbers and must lie within bounds: 8 is
// too small, 99999 too large, and 1e30 would not even fit an int. Any such fault discards the
// whole file, since a window cannot be opened without a usable size.
TEST(WindowSettings, AFileThatIsNotAWindowIsIgnored) {
  for (const char* text :
       {"", "garbage", "[]", "{}", R"({"width": 800})", R"({"width": "800", "height": 600})",
        R"({"width": 8, "height": 600})", R"({"width": 800, "height": 99999})",
        R"({"width": 800.5, "height": 600})", R"({"width": 1e30, "height": 600})"}) {
    EXPECT_FALSE(WindowSettings::fromJson(text)) << text;
  }
  // A damaged position or flag only loses itself.
  auto s = WindowSettings::fromJson(
      R"({"width": 800, "height": 600, "x": 12, "y": "a", "fullscreen": 1})");
  ASSERT_TRUE(s);
  // A position counts only as a pair, so the bad y also discards the good x of 12. The number 1 is
  // not a JSON boolean, so fullscreen falls back to false.
  EXPECT_FALSE(s->hasPosition);
  EXPECT_FALSE(s->fullscreen);
  EXPECT_FALSE(WindowSettings::fromJson(R"({"width": 800, "height": 600, "x": 99999999, "y": 0})")
                   ->hasPosition);
}

// keptOn() picks the display that shows the largest part of the window, shrinks the window to fit
// and then shifts it inside. If too little of it shows anywhere, it is centred on the first
// display instead.
TEST(WindowSettings, AWindowIsKeptWholeOnTheDisplayItMostlyShowsOn) {
  const std::vector<ScreenRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  WindowSettings huge;
  huge.width = huge.height = 16384;
  WindowSettings fitted = huge;
  fitted.width = 1920;
  fitted.height = 1080;
  // Some cases worked through: x 1500 to 2500 has 420 pixels on the first display and 580 on the
  // second, so x becomes 1920. A 32 by 32 corner is enough to stay near: 1920 - 800 = 1120 and
  // 1080 - 600 = 480. At (1900, 1060) just 20 by 20 shows, so the window is centred: (1920 - 800)
  // / 2 = 560 and (1080 - 600) / 2 = 240.
  struct Case {
    const char* what;
    WindowSettings in;
    WindowSettings out;
  } cases[] = {
      {"on the first display", placed(100, 100, 1280, 720), placed(100, 100, 1280, 720)},
      {"on the second display", placed(2000, 50, 800, 600), placed(2000, 50, 800, 600)},
      {"across both, mostly on the second", placed(1500, 200, 1000, 600),
       placed(1920, 200, 1000, 600)},
      {"a 32-pixel corner shows: moved in whole", placed(1888, 1048, 800, 600),
       placed(1120, 480, 800, 600)},
      {"only a sliver shows", placed(1900, 1060, 800, 600), placed(560, 240, 800, 600)},
      {"far right, where a display was", placed(4000, 100, 800, 600), placed(560, 240, 800, 600)},
      {"above every display", placed(100, -900, 800, 600), placed(560, 240, 800, 600)},
      {"too big for the first display", placed(-5000, 0, 2560, 1440, true),
       placed(0, 0, 1920, 1080, true)},
      {"16384 square at the origin", placed(0, 0, 16384, 16384), placed(0, 0, 1920, 1080)},
      {"taller than the second display", placed(2000, 0, 1000, 1200), placed(2000, 0, 1000, 1024)},
      {"16384 square with no position", huge, fitted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectSame(c.in.keptOn(two), c.out);
  }
  // Nothing known about the displays: left as it is.
  expectSame(placed(4000, 100, 800, 600).keptOn({}), placed(4000, 100, 800, 600));
  // Default settings already fit the first display, and keptOn() must not invent a position for
  // them.
  WindowSettings unplaced;
  expectSame(unplaced.keptOn(two), unplaced);
}

TEST(WindowSettings, TheFileMovesOnceFromBesideTheSaveToTheConfigFolder) {
  TempDir dir;
  // Only the old folder is created here. The config folder stays absent, so the test can tell
  // whether a call made it.
  const fs::path config = dir.path() / "config" / "Ombrisk", data = dir.path() / "data";
  fs::create_directories(data);
  const WindowSettings left = placed(40, 30, 900, 500, true);
  ASSERT_TRUE(left.write(platform::Storage(data)));

  // Only read (a replay): both places stay as they are.
  auto read = WindowSettings::readMoving(config, data, false);
  ASSERT_TRUE(read);
  expectSame(*read, left);
  // A read that may not move must not even create the new folder as a side effect.
  EXPECT_FALSE(fs::exists(config));
  EXPECT_TRUE(fs::exists(data / WindowSettings::fileName));

  // Moved: written into the new folder first, then gone from the old one.
  auto moved = WindowSettings::readMoving(config, data, true);
  ASSERT_TRUE(moved);
  expectSame(*moved, left);
  EXPECT_FALSE(fs::exists(data / WindowSettings::fileName));
  auto kept = WindowSettings::read(platform::Storage(config));
  ASSERT_TRUE(kept);
  expectSame(*kept, left);

  // The new place wins over an old file that turns up again.
  ASSERT_TRUE(placed(1, 2, 300, 200).write(platform::Storage(data)));
  expectSame(*WindowSettings::readMoving(config, data, true), left);
  // Nothing was moved by this call, so the old file is left alone and not deleted.
  EXPECT_TRUE(fs::exists(data / WindowSettings::fileName));

  // A new folder that cannot be made keeps the old file where it is.
  std::ofstream(dir.path() / "taken") << "a file";
  // A regular file stands where the parent folder should be, so creating the new folder fails. The
  // settings still come back from the old file, which may be removed only once the new copy is
  // written.
  auto stays = WindowSettings::readMoving(dir.path() / "taken" / "Ombrisk", data, true);
  ASSERT_TRUE(stays);
  EXPECT_TRUE(fs::exists(data / WindowSettings::fileName));
  // writeInto() reports failure through the text it returns, so a non-empty result means the
  // settings were not written.
  EXPECT_FALSE(placed(1, 2, 300, 200).writeInto(dir.path() / "taken" / "Ombrisk").empty());
}

TEST(PicturesFolder, ComesFromTheUserDirsFileOrDefaultsToPicturesInTheHome) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  const fs::path config = dir.path() / "config";
  fs::create_directories(config);
  // The value is taken from the XDG_PICTURES_DIR line, with $HOME replaced by the home folder and
  // \" turned back into a plain quote. A relative path, a missing line or a missing file all lead
  // to the default.
  struct Case {
    const char* userDirs;  // nullptr: no file
    fs::path expected;
  } cases[] = {
      {nullptr, home / "Pictures"},
      {"# written by "
       "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/"
       "Bilder\"\n",
       home / "Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/shots\"\n", "/srv/shots"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", home / "My \"Shots\""},
      {"XDG_PICTURES_DIR=\"relative/not/allowed\"\n", home / "Pictures"},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", home / "Pictures"},
  };
  ScopedEnv homeEnv("HOME", home.string());
  ScopedEnv configEnv("XDG_CONFIG_HOME", config.string());
  for (const Case& c : cases) {
    // Each case starts without the file, so the nullptr case really has none and no case reads the
    // text of the one before.
    fs::remove(config / "user-dirs.dirs");
    if (c.userDirs) std::ofstream(config / "user-dirs.dirs") << c.userDirs;
    EXPECT_EQ(platform::Paths::picturesDir(), c.expected) << (c.userDirs ? c.userDirs : "no file");
  }
  ScopedEnv noHome("HOME", std::nullopt);
  // The file left by the last case names no pictures folder, so the answer would have to be built
  // from the home folder. Without HOME the result is an empty path, not a relative "Pictures".
  EXPECT_TRUE(platform::Paths::picturesDir().empty());
}

// A press of F12 only records a request; the picture is taken by afterDraw(), once the frame is on
// the renderer. That is why the test dispatches the key, runs a frame and then calls afterDraw(),
// which returns the path of the new file or an empty path.
TEST(ScreenshotKey, F12SavesTheDrawnFrameUnderATimedNameAndLogsWhere) {
  TempDir dir;
  const fs::path folder = dir.path() / "Pictures" / "new";  // made when the first shot is taken
  std::vector<std::string> lines;
  // The sink writes into a local vector, so the previous one has to be put back before this test
  // returns. The block below ends first, so whatever the app and the key log while being destroyed
  // is counted too.
  auto previous = platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  {
    platform::App app({true, 64, 36, "test"});
    platform::ScreenshotKey key(app, folder);
    std::vector<fs::path> told;  // what the game hears of each picture
    auto hook = key.onShot.connect([&](const fs::path& file, const std::string& error) {
      EXPECT_EQ(error, "");
      told.push_back(file);
    });
    auto frame = [&](double) {
      SDL_SetRenderDrawColor(app.renderer(), 200, 40, 90, 255);
      SDL_RenderClear(app.renderer());
    };
    app.run(frame, 1);
    EXPECT_TRUE(key.afterDraw().empty()) << "nothing asked for";

    platform::KeyEvent f12;
    f12.scancode = SDL_SCANCODE_F12;
    EXPECT_TRUE(app.dispatchKey(f12));
    EXPECT_TRUE(app.dispatchKey(f12));  // two presses before the frame still make one picture
    app.run(frame, 1);
    fs::path first = key.afterDraw();
    ASSERT_FALSE(first.empty());
    // Taking the picture clears the request, so another call without a new press saves nothing.
    EXPECT_TRUE(key.afterDraw().empty());
    app.dispatchKey(f12);
    fs::path second = key.afterDraw();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second) << "a second shot in the same second gets a name of its own";
    EXPECT_EQ(told, (std::vector<fs::path>{first, second}));

    EXPECT_EQ(first.parent_path(), folder);
    // rfind() with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(first.filename().string().rfind("ombrisk-", 0), 0u) << first;
    EXPECT_EQ(first.extension(), ".png");
    std::ifstream png(first, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file begins with an 8-byte signature whose second to fourth bytes spell PNG, hence the
    // offset of 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  }
  platform::setLogSink(previous);
  // One line for each picture: neither the doubled press nor the calls with nothing to save may
  // log anything.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(folder.string()), std::string::npos) << lines[0];
}

TEST(ScreenshotKey, AFolderThatCannotBeMadeIsLoggedAndNothingElseHappens) {
  TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  std::vector<std::string> lines;
  auto previous = platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  {
    platform::App app({true, 32, 32, "test"});
    // The parent of this folder is a regular file, so no directory can be created there.
    platform::ScreenshotKey key(app, dir.path() / "file" / "below");
    int failures = 0;
    auto hook = key.onShot.connect([&](const fs::path& file, const std::string& error) {
      EXPECT_TRUE(file.empty());
      EXPECT_NE(error, "");
      ++failures;
    });
    platform::KeyEvent f12;
    f12.scancode = SDL_SCANCODE_F12;
    app.dispatchKey(f12);
    app.run([](double) {}, 1);
    EXPECT_TRUE(key.afterDraw().empty());
    // One press gives one report, to the listener and to the log alike; the request is not tried
    // again by itself.
    EXPECT_EQ(failures, 1) << "the game hears of the failure too";
  }
  platform::setLogSink(previous);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not saved"), std::string::npos) << lines[0];
}

TEST(DesktopWindow, OpensAsItWasLeftAndFullScreenGoesBackAndForthRefittingTheStage) {
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  WindowSettings left = placed(40, 30, 900, 500);
  platform::App app({false, 1280, 720, "test"}, left);
  // The remembered 900 by 500 wins over the 1280 by 720 passed in the options.
  expectSame(app.windowSettings(), left);

  std::vector<std::pair<int, int>> sizes;
  [[maybe_unused]] auto connection =
      app.onResize.connect([&](int w, int h) { sizes.emplace_back(w, h); });
  app.toggleFullscreen();
  WindowSettings full = app.windowSettings();
  // While full screen, the settings keep the windowed size and not the size of the display.
  // Otherwise saving them now would lose the size to return to.
  EXPECT_TRUE(full.fullscreen);
  EXPECT_EQ(full.width, 900) << "the size out of full screen is kept";
  app.toggleFullscreen();
  expectSame(app.windowSettings(), left);
  app.toggleFullscreen();
  app.toggleFullscreen();
  expectSame(app.windowSettings(), left);
  EXPECT_EQ(sizes.size(), 4u) << "every change refits the stage";
  ASSERT_FALSE(sizes.empty());
  // The last size announced must match what the app reports, or the stage would be laid out for
  // another output.
  EXPECT_EQ(sizes.back(), std::make_pair(app.outputWidth(), app.outputHeight()));
}

TEST(DesktopWindow, AWindowLeftFullScreenOpensFullScreen) {
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  platform::App app({false, 1280, 720, "test"}, placed(10, 10, 800, 450, true));
  // One frame is run first, so the settings are read from a window already in use and not just
  // after opening.
  app.run([](double) {}, 1);
  WindowSettings now = app.windowSettings();
  EXPECT_TRUE(now.fullscreen);
  EXPECT_EQ(now.width, 800);
  app.toggleFullscreen();
  // A window that began full screen has never been shown at its windowed size, so that size and
  // place must come from the settings it was opened with.
  expectSame(app.windowSettings(), placed(10, 10, 800, 450));
}

TEST(DesktopWindow, AHugeWindowLeftInTheFileOpensNoLargerThanTheDisplay) {
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  platform::App app({false, 1280, 720, "test"}, placed(0, 0, 16384, 16384));
  SDL_Rect usable{};
  // SDL knows the displays only while its video part is running, so the bounds are asked for after
  // the app is made.
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  WindowSettings now = app.windowSettings();
  EXPECT_LE(now.width, usable.w);
  EXPECT_LE(now.height, usable.h);
  EXPECT_GE(now.x, usable.x);
  EXPECT_GE(now.y, usable.y);
  // Size and corner alone are not enough: the right and bottom edges must lie inside the usable
  // area as well.
  EXPECT_LE(now.x + now.width, usable.x + usable.w);
  EXPECT_LE(now.y + now.height, usable.y + usable.h);
}
