/*
 * Checks the loading screen's bar: a report of progress gives it a target width, that share of the
 * stage's width, which it reaches within a quarter of a second. The tests move time by advancing
 * the shared juggler.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "ui/Label.hpp"
#include "zandrel/ombrisk/screens/Loading.hpp"
#include "zandrel/screens/FakeHost.hpp"

namespace screens_test {
namespace {

using zandrel::ombrisk::screens::Loading;

class LoadingTest : public testing::Test {
 protected:
  void SetUp() override { host->texts = {{"loading", "LOADING…"}}; }
  void wait(double seconds) { engine::juggler().advance(seconds); }
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
};

TEST_F(LoadingTest, ReportsBeforeTheViewportDrawNothing) {
  host->stage.reset();
  Loading screen(host);
  screen.setProgress(0.3);
  EXPECT_EQ(screen.progress(), 0.3);
  EXPECT_EQ(screen.numChildren(), 0u);
  host->stage = engine::Rect{0, 0, 960, 540};
  // The report of 0.3 was kept but built nothing; the first one made with a stage adds the label
  // and the bar.
  screen.setProgress(0.5);
  ASSERT_EQ(screen.numChildren(), 2u);
  EXPECT_EQ(screen.label()->text(), "LOADING…");
  EXPECT_EQ(screen.label()->x(), 20);
  EXPECT_EQ(screen.label()->y(), 220);
  EXPECT_EQ(screen.bar()->x(), 0);
  EXPECT_EQ(screen.bar()->y(), 270);
  EXPECT_FLOAT_EQ(screen.bar()->height(), 3);
  wait(0.25);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 480);
}

TEST_F(LoadingTest, TheLaterOfTwoQuickReportsWins) {
  Loading screen(host);
  screen.setProgress(0.8);
  wait(0.1);
  screen.setProgress(0.25);
  wait(0.25);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 240);
  // The first report aimed at 0.8 x 960 = 768. If its tween were still running, the bar would
  // leave 240 during this second.
  wait(1);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 240);
}

TEST_F(LoadingTest, ABarThatReachedZeroStillGrows) {
  Loading screen(host);
  screen.setProgress(0);
  wait(0.25);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 0);
  // A bar grown by scaling its current width would stay at 0 here.
  screen.setProgress(1);
  wait(0.25);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 960);
}

}  // namespace
}  // namespace screens_test
