#include <gtest/gtest.h>

#include <cmath>

#include "engine/Image.hpp"
#include "engine/Stage.hpp"
#include "ui/Joystick.hpp"

namespace {

using engine::TouchPhase;

// Two sticks far enough apart that their areas don't overlap: each reaches 100 points from its
// centre, and the centres are 660 points apart.
struct Sticks : ::testing::Test {
  engine::Stage stage;
  ui::Joystick* left = nullptr;
  ui::Joystick* right = nullptr;
  void SetUp() override {
    left = stage.addChild(std::make_unique<ui::Joystick>(nullptr));
    right = stage.addChild(std::make_unique<ui::Joystick>(nullptr));
    // Where the game puts them: the position is the centre.
    left->setPosition(150, 390);
    right->setPosition(810, 390);
    left->setAlpha(0.25f);
    right->setAlpha(0.25f);
  }
};

TEST_F(Sticks, ReportTheirOwnSizeAndStandOnTheirCentre) {
  EXPECT_FLOAT_EQ(left->width(), 200);
  EXPECT_FLOAT_EQ(left->height(), 200);
  // The left stick covers x 50 to 250 and y 290 to 490. This point is about 127 points from the
  // centre, outside the circle, so the touch area is the whole square.
  EXPECT_EQ(stage.hitTest({60, 300}), left);
  EXPECT_EQ(stage.hitTest({240, 480}), left);
  // Ten points to the left of the square's edge.
  EXPECT_EQ(stage.hitTest({40, 390}), nullptr);
}

// One finger offset and the velocity it should give. Positive y points down, as on the stage.
struct VectorCase {
  const char* what;
  float dx, dy;  // finger from the centre, points
  double vx, vy;
};

// Within a tenth of the radius the stick reads 0; beyond it the length is rescaled to reach 1 at
// the rim.
const VectorCase vectorCases[] = {
    {"centre", 0, 0, 0, 0},
    {"a resting thumb, just off the centre", 6, -7, 0, 0},
    {"at the dead zone's edge", 10, 0, 0, 0},
    {"half way right", 50, 0, 0.4 / 0.9, 0},
    {"half way down and right", 50, 50, (0.5 - 0.1 / std::sqrt(2.0)) / 0.9,
     (0.5 - 0.1 / std::sqrt(2.0)) / 0.9},
    {"on the rim, up", 0, -100, 0, -1},
    {"on the rim, left", -100, 0, -1, 0},
    {"beyond the rim, right", 300, 0, 1, 0},
    {"beyond the rim, aslant", -300, 400, -0.6, 0.8},
};

TEST_F(Sticks, AFingerGivesTheVectorFromTheCentreOverTheRadius) {
  for (const VectorCase& c : vectorCases) {
    SCOPED_TRACE(c.what);
    // Lands at the centre, then slides (the finger keeps the stick even off it).
    stage.handleTouch(7, TouchPhase::Began, {150, 390});
    stage.handleTouch(7, TouchPhase::Moved, {150 + c.dx, 390 + c.dy});
    EXPECT_NEAR(left->velocityX(), c.vx, 1e-6);
    EXPECT_NEAR(left->velocityY(), c.vy, 1e-6);
    // The small slack allows for rounding when a clamped vector is measured again.
    EXPECT_LE(std::hypot(left->velocityX(), left->velocityY()), 1 + 1e-9);
    stage.handleTouch(7, TouchPhase::Ended, {150 + c.dx, 390 + c.dy});
    // Exact zero is expected here, not a near value: lifting the finger resets the stick.
    EXPECT_EQ(left->velocityX(), 0);
    EXPECT_EQ(left->velocityY(), 0);
  }
}

TEST_F(Sticks, TwoFingersDriveTheTwoSticksAtOnce) {
  // 55 points out, past the dead zone of 10, read as half way.
  stage.handleTouch(1, TouchPhase::Began, {205, 390});  // left, half right
  stage.handleTouch(2, TouchPhase::Began, {810, 335});  // right, half up
  stage.handleTouch(3, TouchPhase::Began, {150, 440});  // another finger on the left stick: ignored
  EXPECT_NEAR(left->velocityX(), 0.5, 1e-6);
  EXPECT_NEAR(left->velocityY(), 0, 1e-6);
  EXPECT_NEAR(right->velocityY(), -0.5, 1e-6);
  stage.handleTouch(3, TouchPhase::Ended, {150, 440});
  EXPECT_NEAR(left->velocityX(), 0.5, 1e-6);
  stage.handleTouch(1, TouchPhase::Ended, {205, 390});
  EXPECT_EQ(left->velocityX(), 0);
  EXPECT_NEAR(right->velocityY(), -0.5, 1e-6);
}

TEST_F(Sticks, TheMouseDrivesAStickLikeAFinger) {
  // The mouse comes in as touch id -1, so a negative id must count as a real pointer and not as
  // "no finger".
  stage.handleTouch(-1, TouchPhase::Began, {150, 390});
  stage.handleTouch(-1, TouchPhase::Moved, {150, 490});
  EXPECT_NEAR(left->velocityY(), 1, 1e-6);
  stage.handleTouch(-1, TouchPhase::Ended, {150, 490});
  EXPECT_EQ(left->velocityY(), 0);
}

TEST_F(Sticks, TheExternalFeedDrivesAStickNoFingerHolds) {
  left->setExternalVelocity(3, 4);  // clamped to length 1
  EXPECT_NEAR(left->velocityX(), 0.6, 1e-9);
  EXPECT_NEAR(left->velocityY(), 0.8, 1e-9);
  stage.handleTouch(1, TouchPhase::Began, {95, 390});
  EXPECT_NEAR(left->velocityX(), -0.5, 1e-6);  // the finger wins while it is down
  stage.handleTouch(1, TouchPhase::Ended, {95, 390});
  EXPECT_NEAR(left->velocityX(), 0.6, 1e-9);
  left->setExternalVelocity(0, 0);
  EXPECT_EQ(left->velocityX(), 0);
}

TEST_F(Sticks, ALostFocusLetsGoOfTheSticks) {
  stage.handleTouch(1, TouchPhase::Began, {200, 390});
  // No Ended phase follows a cancel, so the stick has to let go by itself.
  stage.cancelTouches();
  EXPECT_EQ(left->velocityX(), 0);
  EXPECT_FALSE(left->touched());
}

}  // namespace

TEST_F(Sticks, AFloatingStickComesToTheThumbAndGoesHomeWhenItLifts) {
  left->setFloating(true, {0, 0, 480, 540});
  // Far from the ring, in the stick's half: the stick's centre comes under the thumb.
  stage.handleTouch(3, TouchPhase::Began, {400, 100});
  EXPECT_TRUE(left->touched());
  EXPECT_FLOAT_EQ(left->x(), 400);
  EXPECT_FLOAT_EQ(left->y(), 100);
  EXPECT_EQ(left->velocityX(), 0);
  stage.handleTouch(3, TouchPhase::Moved, {400 + 55, 100});
  EXPECT_NEAR(left->velocityX(), 0.5, 1e-6);
  EXPECT_EQ(left->velocityY(), 0);
  stage.handleTouch(3, TouchPhase::Ended, {455, 100});
  EXPECT_FLOAT_EQ(left->x(), 150);
  EXPECT_FLOAT_EQ(left->y(), 390);
  EXPECT_EQ(left->velocityX(), 0);
  // The other half is the other stick's.
  stage.handleTouch(4, TouchPhase::Began, {700, 100});
  EXPECT_FALSE(left->touched());
  EXPECT_FALSE(right->touched());
  stage.handleTouch(4, TouchPhase::Ended, {700, 100});
  // A fixed stick still needs the thumb on its ring.
  right->setFloating(false, {});
  stage.handleTouch(5, TouchPhase::Began, {810, 390});
  EXPECT_TRUE(right->touched());
}

TEST_F(Sticks, AStickShownOnlyWhileTouchedIsDrawnWhileAFingerDrivesIt) {
  left->setShownOnlyWhileTouched(true);
  EXPECT_FALSE(left->drawn());
  left->setExternalVelocity(1, 0);  // keys and pads do not show it
  EXPECT_FALSE(left->drawn());
  stage.handleTouch(1, TouchPhase::Began, {150, 390});
  EXPECT_TRUE(left->drawn());
  stage.handleTouch(1, TouchPhase::Ended, {150, 390});
  EXPECT_FALSE(left->drawn());
  EXPECT_TRUE(right->drawn());
}

TEST(StickKnob, StaysInsideTheRingAtFullDeflection) {
  engine::Stage stage;
  auto* stick = stage.addChild(std::make_unique<ui::Joystick>(nullptr));
  auto knob = std::make_unique<engine::Quad>(90, 90);
  // Ownership of the knob moves to the stick on the next line, so a plain pointer is kept to read
  // its position.
  engine::DisplayObject* disc = knob.get();
  stick->setSkins(std::make_unique<engine::Quad>(200, 200), std::move(knob));
  stick->setPosition(150, 390);
  for (engine::Point finger :
       {engine::Point{500, 390}, engine::Point{150, 0}, engine::Point{-200, 800}}) {
    stage.handleTouch(4, TouchPhase::Began, {150, 390});
    stage.handleTouch(4, TouchPhase::Moved, finger);
    // Brings the knob's position up to date with the touch before it is read, as nothing draws
    // this stage.
    stick->validate();
    // The knob's centre from the stick's centre, plus the knob's radius, stays within the base.
    const float cx = disc->x() + 45 - 100, cy = disc->y() + 45 - 100;
    // The base is 200 wide and the knob 90, so the knob's centre may travel at most 55 points. The
    // lower bound of 40 makes sure that it really moved.
    EXPECT_GT(std::hypot(cx, cy), 40);
    EXPECT_LE(std::hypot(cx, cy) + 45, 100);
    stage.handleTouch(4, TouchPhase::Ended, finger);
  }
}
