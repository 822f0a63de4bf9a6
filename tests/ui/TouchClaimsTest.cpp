#include <gtest/gtest.h>

#include "ui/TouchClaims.hpp"

using ui::TouchClaims;

TEST(TouchClaims, ATouchHasOneOwnerUntilItReleasesOrANewTouchOfItsIdBegins) {
  const int scroller = 0, swiper = 0;
  const long long finger = 7, other = 8;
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
  EXPECT_TRUE(TouchClaims::claim(finger, &scroller));
  TouchClaims::began(finger);
}
