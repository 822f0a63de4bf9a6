/*
 * Shows timed notices on a stage and checks when they appear, fade and leave. Time is simulated:
 * the tests step the juggler by hand, so each check sits just before or after a deadline.
 */
#include <gtest/gtest.h>

#include "engine/Context.hpp"
#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "ui/Notice.hpp"

namespace {

struct Notices : ::testing::Test {
  engine::Stage stage;
  // Flushes after the juggler has moved, so that what a step releases is freed before the next
  // check.
  void advance(double seconds) {
    stage.context()->juggler().advance(seconds);
    stage.context()->flushReleases();
  }
};

TEST_F(Notices, ANoticeShowsNearTheBottomTakesNoTouchAndGoesAwayByItself) {
  ui::Notice* notice = ui::Notice::show(stage, nullptr, "Screenshot saved: ombrisk-1.png", 2.0);
  EXPECT_EQ(ui::Notice::shown(stage), notice);
  EXPECT_EQ(notice->text(), "Screenshot saved: ombrisk-1.png");
  engine::Rect box = notice->bounds(&stage);
  EXPECT_GT(box.y, stage.stageHeight() / 2);
  EXPECT_LE(box.y + box.height, stage.stageHeight());
  EXPECT_NEAR(box.x + box.width / 2, stage.stageWidth() / 2, 1);
  EXPECT_EQ(stage.hitTest({box.x + box.width / 2, box.y + box.height / 2}), nullptr);

  advance(1.9);
  ASSERT_EQ(ui::Notice::shown(stage), notice);
  EXPECT_FLOAT_EQ(notice->alpha(), 1);
  // Reaches the full 2.0 s; the next step then lands halfway through the fade, where alpha must be
  // below 1.
  advance(0.1);
  advance(ui::Notice::fadeSeconds / 2);
  ASSERT_EQ(ui::Notice::shown(stage), notice);
  EXPECT_LT(notice->alpha(), 1);
  advance(ui::Notice::fadeSeconds);
  EXPECT_EQ(ui::Notice::shown(stage), nullptr);
  EXPECT_EQ(stage.numChildren(), 0u);
}

TEST_F(Notices, ANewNoticeReplacesTheOneShown) {
  ui::Notice::show(stage, nullptr, "first");
  advance(1);
  ui::Notice* second = ui::Notice::show(stage, nullptr, "second");
  EXPECT_EQ(ui::Notice::shown(stage), second);
  // Zero seconds still runs the flush, without using up the second notice's time.
  advance(0);
  EXPECT_EQ(stage.numChildren(), 1u);
  // The first one's timing is gone with it: the second stays its whole time.
  advance(ui::Notice::shownSeconds - 0.1);
  // The first notice's clock would now stand 0.9 s past shownSeconds, so a leftover timer would
  // show here.
  EXPECT_EQ(ui::Notice::shown(stage), second);
  EXPECT_FLOAT_EQ(second->alpha(), 1);
}

}  // namespace
