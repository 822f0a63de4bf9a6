/*
 * Checks how a navigator builds, replaces and frees screens registered by name. Probe screens
 * count themselves in and out through a counter in the fixture, which separates a screen that is
 * disposed from one whose memory is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Context.hpp"
#include "engine/Stage.hpp"
#include "ui/ScreenNavigator.hpp"

namespace {

// A screen that says when it is freed.
class Probe : public ui::Screen {
 public:
  explicit Probe(int& alive) : _alive(alive) { ++_alive; }
  ~Probe() override { --_alive; }

 private:
  int& _alive;
};

struct Navigator : ::testing::Test {
  engine::Stage stage;
  // Initialised from stage, so it must stay declared after it.
  ui::ScreenNavigator& navigator = *stage.addChild(std::make_unique<ui::ScreenNavigator>());
  int alive = 0, built = 0;

  void SetUp() override {
    // Both names share this factory, so built counts constructions whichever screen is asked for.
    auto factory = [this] {
      ++built;
      return std::make_unique<Probe>(alive);
    };
    navigator.addScreen("Welcome", factory);
    navigator.addScreen("Playing", factory);
  }
};

TEST_F(Navigator, EveryShowingBuildsAFreshScreenAndDisposesTheOneItReplaces) {
  EXPECT_EQ(navigator.activeScreen(), nullptr);
  EXPECT_EQ(navigator.activeScreenID(), "");

  ui::Screen* first = navigator.showScreen("Welcome");
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->width(), 960);
  EXPECT_FLOAT_EQ(first->height(), 540);
  // A weak pointer can still be asked about the first screen after it is replaced, without keeping
  // it alive.
  std::weak_ptr<void> firstLife = first->lifetime();

  ui::Screen* second = navigator.showScreen("Welcome");
  EXPECT_EQ(built, 2);
  EXPECT_EQ(navigator.activeScreen(), second);
  EXPECT_EQ(navigator.activeScreenID(), "Welcome");
  EXPECT_EQ(navigator.numChildren(), 1u);
  EXPECT_TRUE(firstLife.expired());  // disposed at once...
  EXPECT_EQ(alive, 2);               // ...and freed at the end of the frame
  stage.context()->flushReleases();
  EXPECT_EQ(alive, 1);
}

TEST_F(Navigator, AnUnknownScreenChangesNothing) {
  ui::Screen* shown = navigator.showScreen("Playing");
  // This name was never registered in SetUp.
  EXPECT_EQ(navigator.showScreen("Debrief"), nullptr);
  EXPECT_EQ(navigator.activeScreen(), shown);
  EXPECT_EQ(navigator.activeScreenID(), "Playing");
}

TEST_F(Navigator, AScreenTakesTouchesOnItsEmptyParts) {
  ui::Screen* screen = navigator.showScreen("Welcome");
  // The point lies inside the 960x540 screen, and a Probe adds no children, so the hit must be the
  // screen itself.
  EXPECT_EQ(navigator.hitTest({700, 400}), screen);
}

}  // namespace
