/*
 * Drives the host that plays the logo intro and then starts the engine, with no real frame loop: a
 * test calls addedToStage, then feeds it steps of a sixtieth of a second and looks at the logo,
 * the engine, the viewport and the sound between steps. Events are raised by hand on the same app
 * the host was given, so the order of frames and events is exact. The remaining tests cover the
 * version text, the logo's fallback when its description cannot be used, and a host that goes
 * before its app.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Sprite.hpp"
#include "game/Ombrisk.hpp"
#include "game/Zandrellogo.hpp"
#include "platform/App.hpp"
#include "platform/Audio.hpp"
#include "platform/Log.hpp"
#include "support/TempDir.hpp"

using zandrel::ombrisk::Ombrisk;

namespace {

constexpr double frame = 1.0 / 60;

// The host is given the app and the audio, so both are declared before it: members are destroyed
// in reverse order, and the host must go first. Its game root is a bare sprite, which keeps the
// game itself out of these tests.
struct Host : ::testing::Test {
  platform::App app{{true, 1280, 800, "test"}};
  platform::Audio audio;
  Ombrisk host{app, audio, [](engine::Engine&) { return std::make_unique<engine::Sprite>(); },
               OMBRISK_SOURCE_DIR "/assets/intro/zandrellogo.json"};

  void frames(int n) {
    for (int i = 0; i < n; ++i) host.onNativeFrame(frame);
  }
  // Plays the intro to its end rather than cutting it short: 200 frames complete the logo, and 61
  // more carry it through the fade, after which the engine exists.
  void skipIntro() {
    host.addedToStage();
    frames(200 + 61);
  }
};

}  // namespace

// The version is read before a host exists and again after two were built, so a suffix added by
// each constructor would show up as a repeated "-LINUX". No frame runs here, hence the null root
// factory and the empty intro path.
TEST(OmbriskVersion, CarriesThePlatformSuffixOnce) {
  EXPECT_EQ(Ombrisk::versionFor("-ANDROID"), "2.0.0-ANDROID-DEMO");
  EXPECT_EQ(Ombrisk::versionFor("-LINUX"), "2.0.0-LINUX-DEMO");
  EXPECT_EQ(Ombrisk::VERSION(), "2.0.0-LINUX-DEMO");  // with or without a host
  platform::App app({true, 320, 180, "test"});
  platform::Audio audio;
  Ombrisk first(app, audio, nullptr, {});
  Ombrisk second(app, audio, nullptr, {});
  EXPECT_EQ(Ombrisk::VERSION(), "2.0.0-LINUX-DEMO");
}

// On the 1280 by 800 screen the width is 0.8 * 1280 = 1024, which leaves (1280 - 1024) / 2 = 128
// on each side. The height follows the clip's own proportions: one twice as wide as high would be
// 512 high and start at 400 - 256 = 144.
TEST_F(Host, CentresTheLogoAtFourFifthsOfTheScreenWidth) {
  host.addedToStage();
  ASSERT_NE(host.logo(), nullptr);
  const engine::Rect& r = host.logo()->rect;
  EXPECT_FLOAT_EQ(r.width, 1024);
  float aspect = host.logo()->naturalHeight() / host.logo()->naturalWidth();
  EXPECT_FLOAT_EQ(r.height, 1024 * aspect);
  EXPECT_FLOAT_EQ(r.x, 128);
  EXPECT_FLOAT_EQ(r.y, 400 - r.height / 2);
}

// Frame 199 is still short of the end and frame 200 completes the logo. 30 steps into the fade
// alpha is near 30 / 60 = 0.5, and the 31 after that take it past the end. The logo is null from
// then on, so a pointer to it must not be kept across that step.
TEST_F(Host, HoldsTheLastLogoFrameThroughTheFadeAndStartsTheEngineAfterIt) {
  host.addedToStage();
  frames(199);
  EXPECT_FALSE(host.logo()->complete());
  frames(1);
  EXPECT_TRUE(host.logo()->complete());
  EXPECT_EQ(host.logo()->frame(), 200);
  frames(30);
  EXPECT_EQ(host.logo()->frame(), 200);
  EXPECT_NEAR(host.logo()->alpha, 0.5, 0.02);
  EXPECT_EQ(host.engine(), nullptr);
  frames(31);
  ASSERT_NE(host.engine(), nullptr);
  EXPECT_EQ(host.logo(), nullptr);
  EXPECT_TRUE(host.engine()->isStarted());
}

// The 960 by 540 stage grows by the smaller of 1280 / 960 = 1.33 and 800 / 540 = 1.48. That gives
// 1280 by 720, and the 80 rows left over are split into bars of 40 above and below.
TEST_F(Host, FitsTheStageIntoTheScreen) {
  skipIntro();
  const engine::Rect& v = host.screenViewport();
  EXPECT_FLOAT_EQ(v.x, 0);
  EXPECT_FLOAT_EQ(v.y, 40);
  EXPECT_FLOAT_EQ(v.width, 1280);
  EXPECT_FLOAT_EQ(v.height, 720);
  EXPECT_FLOAT_EQ(host.viewport().width, 960);
  EXPECT_FLOAT_EQ(host.viewport().height, 540);
}

// Leaving during the intro changes no volume and does not keep the later frames from reaching the
// engine. Once the engine runs, the same event mutes and stops it, and coming back undoes both.
TEST_F(Host, LeavingTheAppBeforeTheGameRootMutesAndStopsOnly) {
  host.addedToStage();
  app.onDeactivate.emit();  // during the intro nothing is listening yet
  EXPECT_EQ(audio.masterVolume(), 1);
  frames(200 + 61);
  ASSERT_NE(host.engine(), nullptr);
  app.onDeactivate.emit();
  EXPECT_EQ(audio.masterVolume(), 0);
  EXPECT_FALSE(host.engine()->isStarted());
  app.onActivate.emit();
  EXPECT_EQ(audio.masterVolume(), 1);
  EXPECT_TRUE(host.engine()->isStarted());
}

// dispatchKey answers whether somebody consumed the key, and with a bare sprite as root the host
// claims neither the back key nor a letter.
TEST_F(Host, TheBackKeyIsNotConsumedWithoutAGame) {
  skipIntro();
  EXPECT_FALSE(app.dispatchKey({SDL_SCANCODE_ESCAPE}));
  EXPECT_FALSE(app.dispatchKey({SDL_SCANCODE_A}));
}

TEST_F(Host, AKeyOrATapSkipsTheIntroOnceTheProgramHasStartedBefore) {
  // The first start plays it whole: keys and taps go by.
  host.addedToStage();
  frames(10);
  EXPECT_FALSE(app.dispatchKey({SDL_SCANCODE_SPACE}));
  app.onPointer.emit({1, platform::PointerPhase::Began, 10, 10});
  frames(1);
  EXPECT_NE(host.logo(), nullptr);
  EXPECT_EQ(host.engine(), nullptr);

  // Each round builds a new host on the fixture's app, because a skipped intro cannot be skipped
  // again; one round skips by key, the other by tap.
  for (bool byKey : {true, false}) {
    Ombrisk later(
        app, audio, [](engine::Engine&) { return std::make_unique<engine::Sprite>(); },
        OMBRISK_SOURCE_DIR "/assets/intro/zandrellogo.json");
    later.setIntroSkippable(true);
    later.addedToStage();
    later.onNativeFrame(frame);
    if (byKey) {
      // The key that skips is consumed, unlike the same key on the host that was not made
      // skippable.
      EXPECT_TRUE(app.dispatchKey({SDL_SCANCODE_SPACE}));
    } else {
      app.onPointer.emit({1, platform::PointerPhase::Began, 10, 10});
    }
    EXPECT_NE(later.logo(), nullptr);  // gone at the next frame, not inside the event
    later.onNativeFrame(frame);
    EXPECT_EQ(later.logo(), nullptr);
    ASSERT_NE(later.engine(), nullptr);
    EXPECT_TRUE(later.engine()->isStarted());
    // The keys are the game's again.
    EXPECT_FALSE(app.dispatchKey({SDL_SCANCODE_SPACE}));
  }
}

TEST(Zandrellogo, AnUnusableDescriptionPlaysTheBuiltInLogoAndSaysWhichFileAndField) {
  TempDir temp;
  const std::filesystem::path dir = temp.path();
  std::vector<std::string> logged;
  // The sink receives a view, so the line is copied into a string before it is kept.
  auto previous = platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
  struct Case {
    const char* what;
    std::string description;
    const char* says;
  } cases[] = {
      {"frames as text", R"({"frames": "200", "frameWidth": 480, "frameHeight": 240})",
       "\"frames\""},
      {"a fractional width", R"({"frames": 200, "frameWidth": 480.5, "frameHeight": 240})",
       "\"frameWidth\""},
      {"a height beyond any picture", R"({"frames": 200, "frameWidth": 480, "frameHeight": 60000})",
       "\"frameHeight\""},
      {"a list", "[200, 480, 240]", "not a clip description"},
      {"nested too deep", std::string(1000, '[') + std::string(1000, ']'), "nested deeper"},
      {"larger than the limit", std::string(engine::FrameClip::maxDescriptionBytes + 1, ' '),
       "larger than the limit"},
  };
  // The cases share one file name, and opening the stream truncates it, so each description
  // replaces the one before. The log is emptied as well, which lets the check for exactly one line
  // hold per case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::path file = dir / "intro.json";
    std::ofstream(file, std::ios::binary) << c.description;
    logged.clear();
    std::optional<zandrel::Zandrellogo> logo;
    ASSERT_NO_THROW(logo.emplace(engine::FrameClip(nullptr, file)));
    ASSERT_EQ(logged.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this tests the prefix that
    // names the file; the field or reason is then looked for anywhere in the line.
    EXPECT_EQ(logged[0].rfind("intro: " + file.string() + ": ", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find(c.says), std::string::npos) << logged[0];
    EXPECT_FLOAT_EQ(logo->naturalWidth(), 480);  // the built-in logo's size
    // The fallback must also be playable to its end: a logo that never completed would hold up the
    // start of the game.
    for (int i = 0; i < zandrel::Zandrellogo::completionFrame; ++i) logo->advanceFrame();
    EXPECT_TRUE(logo->complete());
  }
  platform::setLogSink(previous);
}

namespace {

// The host listens to the app; the app outlives it. What the app raises after the host is gone
// reaches nothing of it (under AddressSanitizer a stale listener is a use after free).
TEST(OmbriskLifetime, TheAppsEventsAfterTheHostIsGoneReachNothingOfIt) {
  platform::App app({true, 640, 360, "test"});
  platform::Audio audio;
  {
    Ombrisk host(app, audio, [](engine::Engine&) { return std::make_unique<engine::Sprite>(); },
                 {});
    host.addedToStage();
    // With an empty intro path three frames are enough to bring the engine up, so the host has
    // passed its intro when it is destroyed.
    for (int i = 0; i < 3; ++i) host.onNativeFrame(frame);
    ASSERT_NE(host.engine(), nullptr);
  }
  app.onActivate.emit();
  app.onDeactivate.emit();
  app.onResize.emit(800, 600);
  app.onPointer.emit({1, platform::PointerPhase::Began, 10, 10});
  app.onWheel.emit(1, 10, 10);
  platform::KeyEvent back;
  back.scancode = SDL_SCANCODE_ESCAPE;
  EXPECT_FALSE(app.dispatchKey(back));
  // A living host would have muted the sound on onDeactivate, so a volume still at 1 shows that
  // the event found no listener.
  EXPECT_EQ(audio.masterVolume(), 1);
  EXPECT_TRUE(app.onActivate.empty());
}

}  // namespace
