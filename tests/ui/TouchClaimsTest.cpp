/*
 * Checks the record by which gesture handlers agree on who owns a touch. A claim belongs to a
 * touch id on the stage of the touch's target, and the first owner to claim keeps it until it
 * releases the touch or a new touch with that id begins. Where the target is on no stage, owners
 * do not shut each other out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Image.hpp"
#include "engine/Stage.hpp"
#include "ui/TouchClaims.hpp"

using ui::TouchClaims;

namespace {

// A touch of `id` on `target`, as a stage delivers it.
engine::TouchEvent touchOn(engine::DisplayObject& target, long long id) {
  // Claims are looked up by id and by the target's stage, so the tests fill in nothing else.
  engine::TouchEvent touch;
  touch.id = id;
  touch.target = &target;
  return touch;
}

}  // namespace

TEST(TouchClaims, ATouchHasOneOwnerUntilItReleasesOrANewTouchOfItsIdBegins) {
  engine::Stage stage;
  auto* node = stage.addChild(std::make_unique<engine::Quad>(10, 10));
  // Owners are told apart by address, so two variables with the same value are still two owners.
  const int scroller = 0, swiper = 0;
  const auto finger = touchOn(*node, 7), other = touchOn(*node, 8);
  TouchClaims::began(finger);
  TouchClaims::began(other);
  ASSERT_FALSE(TouchClaims::claimed(finger));

  EXPECT_TRUE(TouchClaims::claim(finger, &scroller));
  EXPECT_TRUE(TouchClaims::claim(finger, &scroller));  // holding it already
  EXPECT_FALSE(TouchClaims::claim(finger, &swiper));
  EXPECT_TRUE(TouchClaims::claimedByOther(finger, &swiper));
  EXPECT_FALSE(TouchClaims::claimedByOther(finger, &scroller));
  EXPECT_FALSE(TouchClaims::claimed(other));  // claims are per touch

  TouchClaims::release(finger, &swiper);  // not its claim: nothing changes
  EXPECT_TRUE(TouchClaims::claimedByOther(finger, &swiper));
  TouchClaims::release(finger, &scroller);
  EXPECT_FALSE(TouchClaims::claimed(finger));

  EXPECT_TRUE(TouchClaims::claim(finger, &swiper));
  TouchClaims::began(finger);  // the next touch of that id starts unclaimed
  EXPECT_FALSE(TouchClaims::claimed(finger));
  // The swiper never released its claim; the new beginning alone cleared it.
  EXPECT_TRUE(TouchClaims::claim(finger, &scroller));
}

TEST(TouchClaims, EachStageKeepsItsOwnClaimsAndANodeOnNoStageHasNoRivals) {
  engine::Stage one, two;
  auto* a = one.addChild(std::make_unique<engine::Quad>(10, 10));
  auto* b = two.addChild(std::make_unique<engine::Quad>(10, 10));
  const int scroller = 0, swiper = 0;
  EXPECT_TRUE(TouchClaims::claim(touchOn(*a, 1), &scroller));
  EXPECT_FALSE(TouchClaims::claimed(touchOn(*b, 1)));  // finger 1 of another stage
  EXPECT_TRUE(TouchClaims::claim(touchOn(*b, 1), &swiper));

  engine::Quad alone(10, 10);
  EXPECT_TRUE(TouchClaims::claim(touchOn(alone, 1), &scroller));
  // The claim just granted off stage leaves nothing that another owner would see.
  EXPECT_FALSE(TouchClaims::claimedByOther(touchOn(alone, 1), &swiper));
}
