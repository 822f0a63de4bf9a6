/*
 * Feeds progress reports to the loading screen and checks its bar while the fake host's tween
 * clock is advanced by hand. A settled bar is 960 points wide times the last progress, and the
 * tests give it 0.25 s to get there. No real time passes, so the widths are repeatable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "game/screens/FakeHost.hpp"
#include "game/screens/Loading.hpp"
#include "ui/Label.hpp"

namespace screens_test {
namespace {

using zandrel::ombrisk::screens::Loading;

class LoadingTest : public testing::Test {
 protected:
  void SetUp() override { host->texts = {{"loading", "LOADING…"}}; }
  void wait(double seconds) { host->tweens.advance(seconds); }
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
};

TEST_F(LoadingTest, ReportsBeforeTheViewportDrawNothing) {
  // With no stage area the screen can store progress but build nothing; the next report after the
  // area is known creates label and bar.
  host->stage.reset();
  Loading screen(host);
  screen.setProgress(0.3);
  EXPECT_EQ(screen.progress(), 0.3);
  EXPECT_EQ(screen.numChildren(), 0u);
  host->stage = engine::Rect{0, 0, 960, 540};
  screen.setProgress(0.5);
  ASSERT_EQ(screen.numChildren(), 2u);
  EXPECT_EQ(screen.label()->text(), "LOADING…");
  EXPECT_EQ(screen.label()->x(), 20);
  EXPECT_EQ(screen.label()->y(), 220);
  EXPECT_EQ(screen.bar()->x(), 0);
  EXPECT_EQ(screen.bar()->y(), 270);
  EXPECT_FLOAT_EQ(screen.bar()->height(), 3);
  // Half of 960 is 480.
  wait(0.25);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 480);
}

TEST_F(LoadingTest, TheLaterOfTwoQuickReportsWins) {
  Loading screen(host);
  screen.setProgress(0.8);
  wait(0.1);
  // The first move is still heading for 768 when this one sends the bar to 0.25 * 960 = 240. The
  // later one-second wait would reveal a first move that was still running.
  screen.setProgress(0.25);
  wait(0.25);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 240);
  wait(1);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 240);
}

TEST_F(LoadingTest, ABarThatReachedZeroStillGrows) {
  Loading screen(host);
  screen.setProgress(0);
  wait(0.25);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 0);
  screen.setProgress(1);
  wait(0.25);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 960);
}

TEST_F(LoadingTest, TheBarMovesWhenReportsComeEveryFrameFromTheJugglersPass) {
  // The asset loader steps from delayed calls, one step a frame, and reports after each.
  Loading screen(host);
  std::vector<double> reports = {0.2, 0.4, 0.6, 0.8};
  std::size_t next = 0;
  std::function<void()> step = [&] {
    // Queued before the report, so the next step is added ahead of anything setProgress() adds.
    // The condition stops after the fourth report.
    if (next + 1 < reports.size()) host->tweens.delayedCall(0, step, screen.lifetime());
    screen.setProgress(reports[next++]);
  };
  host->tweens.delayedCall(0, step, screen.lifetime());
  float last = screen.bar()->width();
  for (int frame = 0; frame < 6; ++frame) {
    wait(1.0 / 60);
    // The first two frames may pass without growth; from the third on the bar must widen every
    // frame, even though a new report keeps replacing the target.
    if (frame >= 2) {
      EXPECT_GT(screen.bar()->width(), last) << "frame " << frame;
    }
    last = screen.bar()->width();
  }
  wait(0.25);
  EXPECT_FLOAT_EQ(screen.bar()->width(), 768);
}

}  // namespace
}  // namespace screens_test
