#include <gtest/gtest.h>

#include <numbers>

#include "engine/Image.hpp"
#include "engine/Stage.hpp"
#include "ui/Button.hpp"
#include "ui/Check.hpp"
#include "ui/ScrollContainer.hpp"

namespace {

using engine::TouchPhase;

// The stage's default viewport is the stage itself, so screen pixels are stage points here.
void tap(engine::Stage& stage, engine::Point p, long long id = 1) {
  stage.handleTouch(id, TouchPhase::Began, p);
  stage.handleTouch(id, TouchPhase::Ended, p);
}

struct TurnedButton : ::testing::Test {
  engine::Stage stage;
  engine::Sprite* outer = nullptr;
  ui::Button* button = nullptr;
  int triggered = 0;
  std::vector<platform::Connection> hooks;

  void SetUp() override {
    // A container turned a quarter clockwise and doubled, holding a container scaled by half
    // that holds a 100x40 button: the button's local (x, y) lands at stage (500 - y, 300 + x).
    outer = stage.addChild(std::make_unique<engine::Sprite>());
    outer->setPosition(500, 300);
    outer->setRotation(float(std::numbers::pi / 2));
    outer->setScale(2);
    auto* inner = outer->addChild(std::make_unique<engine::Sprite>());
    inner->setScale(0.5f);
    button = inner->addChild(std::make_unique<ui::Button>(nullptr, "Jouer"));
    button->setSize(100, 40);
    hooks.push_back(button->onTriggered.connect([this] { ++triggered; }));
  }
  engine::Point onButton(float x, float y) const {
    return {500 - 2 * y * 0.5f, 300 + 2 * x * 0.5f};
  }
};

TEST_F(TurnedButton, HitTestsThroughRotatedAndScaledContainers) {
  EXPECT_EQ(stage.hitTest(onButton(50, 20)), button);
  EXPECT_EQ(stage.hitTest(onButton(1, 1)), button);
  EXPECT_EQ(stage.hitTest(onButton(99, 39)), button);
  EXPECT_NE(stage.hitTest(onButton(50, -3)), button);
  EXPECT_NE(stage.hitTest(onButton(103, 20)), button);
  // Where the button would be without the turn, there is nothing.
  EXPECT_EQ(stage.hitTest({520, 310}), nullptr);
}

TEST_F(TurnedButton, TriggersOnATouchThatEndsOnIt) {
  tap(stage, onButton(50, 20));
  EXPECT_EQ(triggered, 1);

  // Down, out and lifted elsewhere: nothing. The button shows up again once the finger leaves.
  stage.handleTouch(2, TouchPhase::Began, onButton(50, 20));
  EXPECT_EQ(button->state(), ui::Button::State::Down);
  stage.handleTouch(2, TouchPhase::Moved, onButton(50, 80));
  EXPECT_EQ(button->state(), ui::Button::State::Up);
  stage.handleTouch(2, TouchPhase::Ended, onButton(50, 80));
  EXPECT_EQ(triggered, 1);

  // Out and back in before lifting: it triggers.
  stage.handleTouch(3, TouchPhase::Began, onButton(50, 20));
  stage.handleTouch(3, TouchPhase::Moved, onButton(50, 80));
  stage.handleTouch(3, TouchPhase::Ended, onButton(60, 30));
  EXPECT_EQ(triggered, 2);
}

TEST(Button, ASkinOnlyButtonIsAsBigAsItsSkin) {
  ui::Button arrow(nullptr);
  arrow.setMinSize(200, 64);  // what a theme gives every button
  arrow.setSkin(ui::Button::State::Up, std::make_unique<engine::Quad>(68, 68));
  EXPECT_FLOAT_EQ(arrow.width(), 68);
  EXPECT_FLOAT_EQ(arrow.height(), 68);
  arrow.setLabel("Suivant");
  EXPECT_FLOAT_EQ(arrow.width(), 200);
}

TEST(Check, ACompletedTapTogglesItAndReportsTheNewState) {
  engine::Stage stage;
  auto* check = stage.addChild(std::make_unique<ui::Check>(nullptr));
  check->setPosition(100, 100);
  std::vector<bool> changes;
  auto hook87 = check->onChange.connect([&](bool on) { changes.push_back(on); });
  EXPECT_GE(check->width(), 48);  // a touch target even without a theme
  tap(stage, {110, 110});
  tap(stage, {110, 110});
  check->setSelected(true);
  check->setSelected(true);  // no change, no event
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

struct Scroller : ::testing::Test {
  engine::Stage stage;
  ui::ScrollContainer* scroll = nullptr;
  ui::Button* first = nullptr;
  int triggered = 0;
  std::vector<platform::Connection> hooks;
  void SetUp() override {
    scroll = stage.addChild(std::make_unique<ui::ScrollContainer>());
    scroll->setSize(300, 200);
    first = scroll->addItem(std::make_unique<ui::Button>(nullptr, "Retour"));
    first->setSize(300, 100);
    hooks.push_back(first->onTriggered.connect([this] { ++triggered; }));
    scroll->addItem(std::make_unique<engine::Quad>(300, 400));  // 500 points of content
  }
};

TEST_F(Scroller, ADragScrollsWithinTheContentAndTriggersNothing) {
  EXPECT_FLOAT_EQ(scroll->maxVerticalScrollPosition(), 300);
  stage.handleTouch(1, TouchPhase::Began, {150, 50});
  stage.handleTouch(1, TouchPhase::Moved, {150, 40});  // past the threshold: the drag starts here
  EXPECT_TRUE(scroll->dragging());
  EXPECT_FLOAT_EQ(scroll->verticalScrollPosition(), 0);
  stage.handleTouch(1, TouchPhase::Moved, {150, 10});
  EXPECT_FLOAT_EQ(scroll->verticalScrollPosition(), 30);
  stage.handleTouch(1, TouchPhase::Moved, {150, -900});
  EXPECT_FLOAT_EQ(scroll->verticalScrollPosition(), 300);
  stage.handleTouch(1, TouchPhase::Ended, {150, -900});
  EXPECT_EQ(triggered, 0);

  scroll->setVerticalScrollPosition(0);
  tap(stage, {150, 50}, 2);  // a plain tap still reaches the button
  EXPECT_EQ(triggered, 1);
}

TEST_F(Scroller, TheWheelScrollsByStepsWithinBounds) {
  stage.handleWheel(-1, {150, 100});
  EXPECT_FLOAT_EQ(scroll->verticalScrollPosition(), ui::ScrollContainer::wheelStep);
  stage.handleWheel(-100, {150, 100});
  EXPECT_FLOAT_EQ(scroll->verticalScrollPosition(), 300);
  stage.handleWheel(100, {150, 100});
  EXPECT_FLOAT_EQ(scroll->verticalScrollPosition(), 0);
}

TEST(ScrollContainer, DoesNotScrollContentThatFits) {
  engine::Stage stage;
  auto* scroll = stage.addChild(std::make_unique<ui::ScrollContainer>());
  scroll->setSize(300, 200);
  scroll->addItem(std::make_unique<engine::Quad>(300, 150));
  stage.handleWheel(-3, {150, 100});
  stage.handleTouch(1, TouchPhase::Began, {150, 150});
  stage.handleTouch(1, TouchPhase::Moved, {150, 10});
  EXPECT_FLOAT_EQ(scroll->verticalScrollPosition(), 0);
  stage.handleTouch(1, TouchPhase::Ended, {150, 10});
}

}  // namespace
