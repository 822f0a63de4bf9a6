/*
 * Tests the screen shown after a game: its highscore and new ship lines, the counting up of score
 * and total, the way back and the title. Each call of show builds a new stage and navigator, opens
 * the screen on a fake host and hands it a result. Time moves only when a test advances the host's
 * juggler, so labels can be checked at exact points of the count. Leaving the screen comes back
 * through the host's flow callback, which counts the request and clears the navigator.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/Context.hpp"
#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "game/screens/Debrief.hpp"
#include "game/screens/FakeHost.hpp"
#include "ui/Button.hpp"
#include "ui/Label.hpp"
#include "ui/ScreenNavigator.hpp"

namespace screens_test {
namespace {

using zandrel::ombrisk::screens::Debrief;

class DebriefTest : public testing::Test {
 protected:
  void SetUp() override {
    // The mode ID is a place in this list: 0 is Duzevivaz, 1 is Vovevazaruv. A key missing from
    // the texts below reads as an empty string.
    host->catalogue = twoModes();
    host->texts = {{"new_highscore", "NEW HIGHSCORE!"},
                   {"new_ship", "NEW SHIP UNLOCKED!"},
                   {"back_to_modes", "Back to mode selection"}};
  }
  // The stage goes while the host and the fixture captured by the callbacks are still whole.
  void TearDown() override { stage.reset(); }
  // Replaces the stage of an earlier call, so a reference returned before must not be used again.
  Debrief& show(int modeID, int oldTotal, int score, int best) {
    stage = std::make_unique<engine::Stage>();
    navigator = stage->addChild(std::make_unique<ui::ScreenNavigator>());
    navigator->addScreen(Debrief::ID, [this] { return std::make_unique<Debrief>(host); });
    host->onFlow = [this](zandrel::ombrisk::screens::Flow next) {
      if (next != zandrel::ombrisk::screens::Flow::ReturnToWelcome) return;
      ++returns;
      navigator->clearScreen();
    };
    auto* debrief = static_cast<Debrief*>(navigator->showScreen(Debrief::ID));
    debrief->showScore(modeID, oldTotal, score, best);
    return *debrief;
  }
  void wait(double seconds) { host->tweens.advance(seconds); }

  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  std::unique_ptr<engine::Stage> stage;
  // Owned by the stage, and valid only as long as it.
  ui::ScreenNavigator* navigator = nullptr;
  int returns = 0;
};

TEST_F(DebriefTest, HighscoreLineOnlyForAScoreAboveTheBestSoFar) {
  // The score must be strictly above the best: 1200 over 1200 shows no line, 1201 does.
  struct Case {
    int score, best;
    bool line;
  } cases[] = {
      {1200, 1200, false},           {1201, 1200, true}, {1, 0, true}, {1500, 2000, false},
      {INT_MAX - 1, INT_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + " over " + std::to_string(c.best));
    Debrief& debrief = show(0, 0, c.score, c.best);
    ASSERT_EQ(debrief.newHighscoreLabel() != nullptr, c.line);
    if (c.line) {
      EXPECT_EQ(debrief.newHighscoreLabel()->text(), "NEW HIGHSCORE!");
    }
  }
}

TEST_F(DebriefTest, NewShipLineWhenTheTotalPassesAThreshold) {
  // The line depends on oldTotal + score crossing a threshold, not on the score alone: 3000 points
  // bring it from 2001 but 5000 points from 700001 do not. The last case adds up to exactly
  // INT_MAX, without overflow.
  struct Case {
    int oldTotal, score;
    bool line;
  } cases[] = {
      {1500, 500, false},     // 2,000 is not above the first threshold
      {2000, 1, true},        // 2,001 is
      {0, 2001, true},        //
      {2001, 2999, false},    // 5,000: still level 1
      {2001, 3000, true},     // 5,001
      {0, 700001, true},      // several thresholds at once
      {700001, 5000, false},  // beyond the last one already
      {INT_MAX - 10, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.oldTotal) + " + " + std::to_string(c.score));
    // No score is above a best of INT_MAX, so the highscore line stays out of these cases.
    Debrief& debrief = show(1, c.oldTotal, c.score, INT_MAX);
    ASSERT_EQ(debrief.newShipLabel() != nullptr, c.line);
    if (c.line) {
      EXPECT_EQ(debrief.newShipLabel()->text(), "NEW SHIP UNLOCKED!");
    }
  }
}

TEST_F(DebriefTest, ScoreAndTotalCountUpTogetherOverOneSecond) {
  Debrief& debrief = show(0, 500, 1000, 0);
  EXPECT_EQ(debrief.scoreLabel()->text(), "0");
  EXPECT_EQ(debrief.totalScoreLabel()->text(), "500");
  // Halfway, the score is 0 + 500 and the total 500 + 500, both having covered half of the 1000
  // points.
  wait(0.5);
  EXPECT_EQ(debrief.scoreLabel()->text(), "500");
  EXPECT_EQ(debrief.totalScoreLabel()->text(), "1000");
  wait(0.25);
  EXPECT_EQ(debrief.scoreLabel()->text(), "750");
  EXPECT_EQ(debrief.totalScoreLabel()->text(), "1250");
  wait(0.25);
  EXPECT_EQ(debrief.score(), 1000);
  EXPECT_EQ(debrief.totalScore(), 1500);
  EXPECT_EQ(debrief.scoreLabel()->text(), "1000");
  EXPECT_EQ(debrief.totalScoreLabel()->text(), "1500");
}

TEST_F(DebriefTest, AScoreOfOneShowsZeroUntilTheCountingEnds) {
  Debrief& debrief = show(0, 7, 1, 0);
  // Values are cut, not rounded to the nearest: 0.999 reads as 0 and 7.999 as 7.
  wait(0.999);
  EXPECT_EQ(debrief.scoreLabel()->text(), "0");
  EXPECT_EQ(debrief.totalScoreLabel()->text(), "7");
  wait(0.001);
  EXPECT_EQ(debrief.scoreLabel()->text(), "1");
  EXPECT_EQ(debrief.totalScoreLabel()->text(), "8");
}

TEST_F(DebriefTest, BackButtonLeavesAtOnceAndStopsTheCounting) {
  Debrief& debrief = show(0, 0, 100, 0);
  EXPECT_EQ(debrief.backButton()->label(), "Back to mode selection");
  wait(0.5);
  // The flow callback runs inside this call and clears the screen, so debrief is not used after
  // it.
  debrief.backButton()->trigger();
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(navigator->activeScreen(), nullptr);
  wait(1);  // the tween of the disposed screen ends without touching it
  stage->context()->flushReleases();
}

TEST_F(DebriefTest, TitleIsTheModeNameInCapitals) {
  Debrief& debrief = show(1, 0, 10, 0);
  // The title is the first item of the column.
  bool found = false;
  // A std::function, because the lambda has to call itself by name to go down the tree.
  std::function<void(engine::DisplayObject&)> walk = [&](engine::DisplayObject& node) {
    // The catalogue has the name in mixed case, so the capitals come from the screen. Once found,
    // the title stays found whatever buttons follow.
    if (auto* button = dynamic_cast<ui::Button*>(&node))
      found = found || button->label() == "VOVEVAZARUV";
    if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) {
      for (std::size_t i = 0; i < sprite->numChildren(); ++i) walk(*sprite->childAt(i));
    }
  };
  walk(debrief);
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace screens_test
