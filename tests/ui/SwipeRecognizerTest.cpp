/*
 * Sends made-up touches through a stage and collects what a swipe recogniser on a full-size screen
 * reports. A finished one-finger swipe gives one number: the horizontal distance from start to
 * end, or 0 if it went mostly up or down. Short moves and touches joined by a second finger give
 * nothing. The tests also cover a button sharing the touch and either side being destroyed first.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/Context.hpp"
#include "engine/Stage.hpp"
#include "ui/Button.hpp"
#include "ui/Screen.hpp"
#include "ui/SwipeRecognizer.hpp"

namespace {

using engine::TouchPhase;

struct Swipes : ::testing::Test {
  engine::Stage stage;
  ui::Screen* screen = nullptr;
  std::unique_ptr<ui::SwipeRecognizer> swipe;
  std::vector<double> offsets;
  std::vector<platform::Connection> hooks;
  void SetUp() override {
    screen = stage.addChild(std::make_unique<ui::Screen>());
    screen->setSize(960, 540);
    swipe = std::make_unique<ui::SwipeRecognizer>(*screen);
    hooks.push_back(swipe->onSwipe.connect([this](double dx) { offsets.push_back(dx); }));
  }
  void drag(engine::Point from, engine::Point to, long long id = 1) {
    stage.handleTouch(id, TouchPhase::Began, from);
    // A stop half way, so that the finger is seen moving before it lifts.
    stage.handleTouch(id, TouchPhase::Moved, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    stage.handleTouch(id, TouchPhase::Ended, to);
  }
};

struct SwipeCase {
  const char* what;
  engine::Point from, to;
  // Empty means no report at all, unlike 0, which is the report of a vertical swipe.
  std::optional<double> offset;
};

// The first row moves 220 left and 20 down, so it reports -220; the third moves 40 across and 300
// down, so it reports 0.
const SwipeCase swipeCases[] = {
    {"to the left", {600, 300}, {380, 320}, -220},
    {"to the right", {300, 300}, {450, 270}, 150},
    {"mostly down", {500, 100}, {540, 400}, 0},
    {"mostly up", {500, 400}, {470, 150}, 0},
    {"too short to count", {500, 300}, {515, 305}, std::nullopt},
};

TEST_F(Swipes, ReportTheHorizontalOffsetOrZeroWhenVertical) {
  for (const SwipeCase& c : swipeCases) {
    SCOPED_TRACE(c.what);
    // The rows share one fixture, so the last row's report must go first.
    offsets.clear();
    drag(c.from, c.to);
    if (c.offset) {
      ASSERT_EQ(offsets.size(), 1u);
      EXPECT_NEAR(offsets[0], *c.offset, 1e-3);
    } else {
      EXPECT_TRUE(offsets.empty());
    }
  }
}

TEST_F(Swipes, ASecondFingerSpoilsTheSwipe) {
  stage.handleTouch(1, TouchPhase::Began, {600, 300});
  stage.handleTouch(2, TouchPhase::Began, {100, 100});
  stage.handleTouch(1, TouchPhase::Ended, {300, 300});
  stage.handleTouch(2, TouchPhase::Ended, {100, 100});
  EXPECT_TRUE(offsets.empty());
  drag({600, 300}, {300, 300}, 3);  // the next one-finger swipe counts again
  EXPECT_EQ(offsets.size(), 1u);
}

TEST_F(Swipes, ASwipeThatBeganOnAButtonDoesNotTriggerIt) {
  auto* button = screen->addChild(std::make_unique<ui::Button>(nullptr, "Jouer"));
  // Covers 400 to 600 across and 250 to 330 down, so of the points touched below only (300, 290)
  // is off it.
  button->setPosition(400, 250);
  button->setSize(200, 80);
  int triggered = 0;
  auto hook75 = button->onTriggered.connect([&] { ++triggered; });
  // Ends back on the button after a long way: a swipe, not a tap.
  stage.handleTouch(1, TouchPhase::Began, {500, 290});
  stage.handleTouch(1, TouchPhase::Moved, {300, 290});
  stage.handleTouch(1, TouchPhase::Ended, {450, 290});
  EXPECT_EQ(triggered, 0);
  ASSERT_EQ(offsets.size(), 1u);
  // Only the ends count: 450 - 500 = -50, although the finger went 200 left and came 150 back.
  EXPECT_NEAR(offsets[0], -50, 1e-3);
  stage.handleTouch(2, TouchPhase::Began, {500, 290});
  stage.handleTouch(2, TouchPhase::Ended, {502, 291});
  EXPECT_EQ(triggered, 1);
}

TEST_F(Swipes, EitherSideMayGoFirst) {
  swipe.reset();  // the recogniser goes, the screen stays
  drag({600, 300}, {300, 300});
  EXPECT_TRUE(offsets.empty());

  auto other = std::make_unique<ui::SwipeRecognizer>(*screen);
  screen->removeFromParent(true);  // the screen goes first
  // Frees the screen while the recogniser made on it still exists, so the reset below runs with
  // its target gone.
  stage.context()->flushReleases();
  other.reset();
}

}  // namespace
