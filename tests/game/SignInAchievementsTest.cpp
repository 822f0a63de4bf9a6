// Signing in catches up on the score achievements a stored highscore has earned, at exactly the
// thresholds a finished game unlocks them at.
#include "GameFixture.hpp"

using namespace game_test;

namespace {

class SignInAchievements : public GameFixture {};

TEST_F(SignInAchievements, AStoredHighscoreUnlocksEachThresholdItReaches) {
  const std::string m = "unlock achievement-crescendo-";
  struct Case {
    long long best;
    std::vector<std::string> unlocks;
  };
  for (const Case& c :
       {Case{999, {}}, Case{1000, {m + "1000"}}, Case{9999, {m + "1000"}},
        Case{10000, {m + "1000", m + "10000"}}, Case{49999, {m + "1000", m + "10000"}},
        Case{50000, {m + "1000", m + "10000", m + "50000"}}}) {
    SCOPED_TRACE(c.best);
    fresh();
    boot();
    game().keeper().setGlobalVar("score-crescendo", c.best);
    game().keeper().save(false);
    boot();
    frames(2);
    ASSERT_TRUE(game().hub().gameServicesEnabled());
    EXPECT_EQ(services->only("unlock"), c.unlocks);
  }
}

}  // namespace
