/*
 * Drives platform::Timers with hand-picked times passed to fireDue, so the tests need no real
 * clock or waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Timers.hpp"

TEST(Timers, FireOnceWhenDueInDeadlineOrderAndCanBeCancelled) {
  platform::Timers t;
  std::vector<std::string> fired;
  t.setTimeout(1000, [&] { fired.push_back("respawn"); });
  auto cancelled = t.setTimeout(500, [&] { fired.push_back("cancelled"); });
  t.setTimeout(200, [&] { fired.push_back("early"); });
  EXPECT_TRUE(t.cancel(cancelled));
  EXPECT_FALSE(t.cancel(cancelled));
  // Past the deadline of 200 but a fraction short of 1000, so only "early" may run.
  t.fireDue(999.9);
  EXPECT_EQ(fired, (std::vector<std::string>{"early"}));
  t.fireDue(1000);
  t.fireDue(5000);
  EXPECT_EQ(fired, (std::vector<std::string>{"early", "respawn"}));
}

TEST(Timers, ATimerSetWhileFiringWaitsForItsOwnDeadline) {
  platform::Timers t;
  int chained = 0;
  t.fireDue(100);
  t.setTimeout(0, [&] { t.setTimeout(0, [&] { ++chained; }); });
  // The outer callback runs in this pass and sets another timer with no delay. That one has to
  // wait for the next fireDue, even at the same time value.
  t.fireDue(100);
  EXPECT_EQ(chained, 0);
  t.fireDue(100);
  EXPECT_EQ(chained, 1);
}
