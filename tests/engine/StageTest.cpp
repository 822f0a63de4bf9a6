/*
 * Checks how a stage sits on the screen and how touches travel through its nodes. Screen positions
 * are converted through the viewport into stage points, and the node under a starting touch then
 * receives that finger's later phases, with its parents hearing each one after it. Handlers record
 * what they receive, so the tests can compare the order of delivery or show that nothing was
 * delivered.
 */
#include <gtest/gtest.h>

#include "engine/Context.hpp"
#include "engine/Image.hpp"
#include "engine/Stage.hpp"

using engine::Point;
using engine::Rect;
using engine::Stage;

TEST(Stage, FitsTheStageIntoTheScreenWithItsAspectKept) {
  // The smaller of the two scales wins and the spare space is split evenly. For 1280x800, 1280/960
  // = 4/3 beats 800/540, giving 1280x720 with 80 pixels left, 40 above and 40 below; 1000x540 gets
  // side bars instead.
  struct Case {
    float screenW, screenH;
    Rect viewport;
  } cases[] = {
      {1280, 800, {0, 40, 1280, 720}},
      {1920, 1080, {0, 0, 1920, 1080}},
      {1024, 768, {0, 96, 1024, 576}},
      {1000, 540, {20, 0, 960, 540}},
  };
  for (const Case& c : cases) {
    Rect v = Stage::fitViewport(960, 540, c.screenW, c.screenH);
    EXPECT_FLOAT_EQ(v.x, c.viewport.x) << c.screenW << "x" << c.screenH;
    EXPECT_FLOAT_EQ(v.y, c.viewport.y) << c.screenW << "x" << c.screenH;
    EXPECT_FLOAT_EQ(v.width, c.viewport.width) << c.screenW << "x" << c.screenH;
    EXPECT_FLOAT_EQ(v.height, c.viewport.height) << c.screenW << "x" << c.screenH;
  }
}

TEST(Stage, MapsScreenPixelsToStagePoints) {
  Stage stage;
  stage.setViewport(Stage::fitViewport(960, 540, 1280, 800));
  // Taking off the 40-pixel bar leaves (640, 360), and dividing by 4/3 gives (480, 270).
  Point p = stage.screenToStage({640, 400});
  EXPECT_FLOAT_EQ(p.x, 480);
  EXPECT_FLOAT_EQ(p.y, 270);
  // A thumb resting in the bar above the viewport is above the stage, not clamped to its edge.
  EXPECT_LT(stage.screenToStage({0, 10}).y, 0);
}

TEST(Stage, TouchesGoToTheNodeTheyBeganOnAndBubbleUp) {
  Stage stage;
  stage.setViewport({0, 0, 960, 540});
  auto* panel = stage.addChild(std::make_unique<engine::Sprite>());
  auto* button = panel->addChild(std::make_unique<engine::Quad>(100, 50));
  button->setPosition(200, 100);
  std::vector<std::string> seen;
  auto hook46 = button->onTouch().connect([&](const engine::TouchEvent& e) {
    seen.push_back("button" + std::to_string(int(e.phase)));
  });
  auto hook47 = panel->onTouch().connect(
      [&](const engine::TouchEvent& e) { seen.push_back("panel" + std::to_string(int(e.phase))); });

  stage.handleTouch(1, engine::TouchPhase::Began, {210, 110});
  stage.handleTouch(1, engine::TouchPhase::Moved, {900, 500});  // far outside: still the button's
  stage.handleTouch(1, engine::TouchPhase::Ended, {900, 500});
  EXPECT_EQ(seen, (std::vector<std::string>{"button0", "panel0", "button1", "panel1", "button2",
                                            "panel2"}));

  seen.clear();
  // The button is the panel's only child, so with it out of play nothing lies under the touch and
  // the panel hears nothing either.
  button->setTouchable(false);
  stage.handleTouch(2, engine::TouchPhase::Began, {210, 110});
  EXPECT_TRUE(seen.empty());
}

TEST(Stage, AHandlerMayRemoveTheNodeItIsCalledFor) {
  Stage stage;
  auto* panel = stage.addChild(std::make_unique<engine::Sprite>());
  auto* button = panel->addChild(std::make_unique<engine::Quad>(100, 50));
  int panelCalls = 0;
  // The handler removes its own node's parent in the middle of delivery, so bubbling must stop
  // before the panel, and the later Ended must cope with a touch whose node has left the stage.
  auto hook65 =
      button->onTouch().connect([&](const engine::TouchEvent&) { stage.removeChild(panel, true); });
  auto hook66 = panel->onTouch().connect([&](const engine::TouchEvent&) { ++panelCalls; });
  stage.handleTouch(1, engine::TouchPhase::Began, {10, 10});
  stage.handleTouch(1, engine::TouchPhase::Ended, {10, 10});
  EXPECT_EQ(panelCalls, 0);
  EXPECT_EQ(stage.numChildren(), 0u);
  stage.context()->flushReleases();
}
