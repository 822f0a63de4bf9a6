/*
 * Checks the host from its first frame to its destruction: the logo intro, the engine it starts
 * once the logo has faded, the fit of the stage into the screen and its answers to the app's
 * events. Most tests share a fixture on a headless 1280 x 800 app and move time by calling
 * onNativeFrame themselves. The intro has to be stepped through before the engine exists.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/Sprite.hpp"
#include "platform/App.hpp"
#include "platform/Audio.hpp"
#include "zandrel/Zandrellogo.hpp"
#include "zandrel/ombrisk/Ombrisk.hpp"

using zandrel::ombrisk::Ombrisk;

namespace {

constexpr double frame = 1.0 / 60;

// Members are destroyed in reverse order, so the host goes before the app and audio it was given.
// The factory makes a bare Sprite as the root, so no game runs here.
struct Host : ::testing::Test {
  platform::App app{{true, 1280, 800, "test"}};
  platform::Audio audio;
  Ombrisk host{app, audio, [] { return std::make_unique<engine::Sprite>(); },
               OMBRISK_SOURCE_DIR "/assets/intro/zandrellogo.json"};

  void frames(int n) {
    for (int i = 0; i < n; ++i) host.onNativeFrame(frame);
  }
  // 200 frames play the logo and 60 the one-second fade; one more makes sure the engine has
  // started.
  void skipIntro() {
    host.addedToStage();
    frames(200 + 61);
  }
};

}  // namespace

TEST(OmbriskVersion, CarriesThePlatformSuffixOnce) {
  EXPECT_EQ(Ombrisk::versionFor("-ANDROID"), "2.0.0-ANDROID-DEMO");
  EXPECT_EQ(Ombrisk::versionFor("-LINUX"), "2.0.0-LINUX-DEMO");
  platform::App app({true, 320, 180, "test"});
  platform::Audio audio;
  Ombrisk first(app, audio, nullptr, {});
  // A second host must not add the suffix to the shared version string again.
  Ombrisk second(app, audio, nullptr, {});
  EXPECT_EQ(Ombrisk::VERSION(), "2.0.0-LINUX-DEMO");
}

TEST_F(Host, CentresTheLogoAtFourFifthsOfTheScreenWidth) {
  host.addedToStage();
  ASSERT_NE(host.logo(), nullptr);
  const engine::Rect& r = host.logo()->rect;
  // 1280 x 0.8 = 1024, which leaves (1280 - 1024) / 2 = 128 on either side.
  EXPECT_FLOAT_EQ(r.width, 1024);
  float aspect = host.logo()->naturalHeight() / host.logo()->naturalWidth();
  EXPECT_FLOAT_EQ(r.height, 1024 * aspect);
  EXPECT_FLOAT_EQ(r.x, 128);
  EXPECT_FLOAT_EQ(r.y, 400 - r.height / 2);
}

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

TEST_F(Host, FitsTheStageIntoTheScreen) {
  skipIntro();
  const engine::Rect& v = host.screenViewport();
  EXPECT_FLOAT_EQ(v.x, 0);
  // The 960 x 540 stage grows by 1280 / 960 = 4/3 to 1280 x 720, leaving (800 - 720) / 2 = 40
  // above and below.
  EXPECT_FLOAT_EQ(v.y, 40);
  EXPECT_FLOAT_EQ(v.width, 1280);
  EXPECT_FLOAT_EQ(v.height, 720);
  EXPECT_FLOAT_EQ(host.viewport().width, 960);
  EXPECT_FLOAT_EQ(host.viewport().height, 540);
}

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

TEST_F(Host, TheBackKeyIsNotConsumedWithoutAGame) {
  skipIntro();
  EXPECT_FALSE(app.dispatchKey({SDL_SCANCODE_ESCAPE}));
  EXPECT_FALSE(app.dispatchKey({SDL_SCANCODE_A}));
}

namespace {

// The host listens to the app; the app outlives it. What the app raises after the host is gone
// reaches nothing of it (under AddressSanitizer a stale listener is a use after free).
TEST(OmbriskLifetime, TheAppsEventsAfterTheHostIsGoneReachNothingOfIt) {
  platform::App app({true, 640, 360, "test"});
  platform::Audio audio;
  {
    Ombrisk host(app, audio, [] { return std::make_unique<engine::Sprite>(); }, {});
    host.addedToStage();
    for (int i = 0; i < 3; ++i) host.onNativeFrame(frame);
    // The engine has to be up before the host goes, because during the intro there may be no
    // listeners to leave behind.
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
  // A host still listening would have muted this to 0 on onDeactivate.
  EXPECT_EQ(audio.masterVolume(), 1);
  EXPECT_TRUE(app.onActivate.empty());
}

}  // namespace
