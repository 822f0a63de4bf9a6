// The running game under odd conditions: a long stall, a storm of back-key presses, a window
// shrunk to nothing and back. Each must leave the game running as before.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "engine/Stage.hpp"
#include "game/GameFixture.hpp"
#include "game/Play.hpp"
#include "game/screens/Playing.hpp"
#include "game/screens/Welcome.hpp"
#include "ui/Button.hpp"
#include "world/World.hpp"

namespace {

using zandrel::ombrisk::Game;
using zandrel::ombrisk::screens::Playing;
using zandrel::ombrisk::screens::Welcome;

// The real game, Duzevivaz running past its first-play help.
class OddConditions : public game_test::GameFixture {
 protected:
  void play() {
    boot();
    ASSERT_EQ(activeID(), "Welcome");
    screen<Welcome>().setIndex(0);
    ui::Button* button = screen<Welcome>().launchButton("Duzevivaz");
    ASSERT_NE(button, nullptr);
    button->trigger();
    frames(1);
    pressOK();
    frames(1);
    ASSERT_NE(game().play(), nullptr);
    ASSERT_FALSE(game().play()->paused());
  }
  void pushBackKeys(int count) {
    for (int i = 0; i < count; ++i) {
      SDL_Event event{};
      event.type = SDL_KEYDOWN;
      event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
  }
  bool shipInsideTheArena() {
    const world::Ship& ship = game().play()->world().ship();
    const auto& config = game().play()->world().config();
    return std::isfinite(ship.x) && std::isfinite(ship.y) && ship.x >= 0 &&
           ship.x <= float(config.width) && ship.y >= 0 && ship.y <= float(config.height);
  }
  void touch(float x, float y) {
    app.onPointer.emit({1, platform::PointerPhase::Began, x, y});
    app.onPointer.emit({1, platform::PointerPhase::Moved, x + 1, y + 1});
    app.onPointer.emit({1, platform::PointerPhase::Ended, x + 1, y + 1});
  }
};

}  // namespace

// A stall in a window (a breakpoint, a laptop lid) reaches the game as one short step.
TEST(OddClock, AStallOfSecondsReachesTheFrameAsAQuarterSecondAtMost) {
  platform::App windowed({false, 320, 180, "stall"});
  std::vector<double> steps;
  windowed.run(
      [&](double seconds) {
        steps.push_back(seconds);
        if (steps.size() == 1) ::usleep(1500 * 1000);
      },
      2);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_GT(steps[1], 0);
  EXPECT_LE(steps[1], 0.25);
}

// A platform that does not cut the step still leaves a playable world.
TEST_F(OddConditions, AWorldStepOfSeveralSecondsKeepsTheShipInTheArena) {
  play();
  double before = game().play()->world().totalTime();
  for (int i = 0; i < 3 && game().play(); ++i) host->onNativeFrame(5.0);
  frames(60);
  if (!game().play()) GTEST_SKIP() << "the game ended during the long steps";
  EXPECT_GT(game().play()->world().totalTime(), before);
  EXPECT_TRUE(shipInsideTheArena());
}

TEST_F(OddConditions, AThousandBackKeysInOneFrameLeaveThePauseAsItWas) {
  boot();
  pushBackKeys(1000);  // on the Welcome screen nobody takes them
  frames(1);
  EXPECT_EQ(activeID(), "Welcome");

  play();
  pushBackKeys(1000);
  frames(1);
  ASSERT_NE(game().play(), nullptr);
  EXPECT_FALSE(game().play()->paused());
  EXPECT_EQ(screen<Playing>().pauseDialog(), nullptr);
  pushBackKeys(1001);
  frames(1);
  EXPECT_TRUE(game().play()->paused());
  EXPECT_NE(screen<Playing>().pauseDialog(), nullptr);
  frames(30);
  ASSERT_NE(game().play(), nullptr);
}

// The engine's teardown disposes the stage, whose screen closes its dialog, also on the stage.
TEST_F(OddConditions, TheProgramEndsCleanlyWithThePauseDialogOpen) {
  play();
  game().pauseWorld(true);
  ASSERT_NE(screen<Playing>().pauseDialog(), nullptr);
  host.reset();
}

TEST_F(OddConditions, AWindowShrunkToNothingAndBackIsFittedAgain) {
  play();
  for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {0, 0}, {1, 0}, {0, 1}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    app.onResize.emit(w, h);
    frames(2);
    touch(0, 0);
    touch(200, 400);
    frames(2);
    const engine::Rect& v = host->screenViewport();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.width) &&
                std::isfinite(v.height));
    ASSERT_NE(game().play(), nullptr);
    EXPECT_TRUE(shipInsideTheArena());
  }
  app.onResize.emit(960, 540);
  frames(2);
  const engine::Rect& v = host->screenViewport();
  EXPECT_FLOAT_EQ(v.x, 0);
  EXPECT_FLOAT_EQ(v.y, 0);
  EXPECT_FLOAT_EQ(v.width, 960);
  EXPECT_FLOAT_EQ(v.height, 540);
  EXPECT_FLOAT_EQ(host->engine()->stage().viewport().width, 960);
  EXPECT_FLOAT_EQ(host->engine()->stage().screenToStage({480, 270}).x, 480);
}
