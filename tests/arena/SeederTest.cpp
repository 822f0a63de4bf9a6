/*
 * Pins down how the seeder turns score and play time into a level, and a level's entries into
 * enemies. Each test feeds scripted draws to the services, polls with chosen scores and times, and
 * reads back the enemies, the waiting times and the number of draws used. An entry that is due
 * draws its chance first, then the count, then x and y for each enemy. That order is part of what
 * is tested, as a shifted draw would change every later result.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "arena/core/Enemy.hpp"
#include "arena/core/PlainServices.hpp"
#include "arena/core/Seeder.hpp"
#include "engine/DisplayObject.hpp"
#include "platform/Random.hpp"

using zandrel::ombrisk::core::Enemy;
using zandrel::ombrisk::core::PlainServices;
using zandrel::ombrisk::core::Seeder;
using zandrel::ombrisk::core::WorldServices;

namespace {

struct Made {
  double x, y;
  std::vector<double> parameters;
};
// Shared with record, which is passed as a plain function and has no state of its own. SetUp
// empties it so that no test sees the enemies of another.
std::vector<Made> made;

// The parameters arrive as a span, which owns nothing, so they are copied here to be readable
// after the poll.
std::unique_ptr<Enemy> record(WorldServices& services, double x, double y,
                              std::span<const double> parameters) {
  made.push_back({x, y, {parameters.begin(), parameters.end()}});
  return std::make_unique<Enemy>(services, x, y);
}

class SeederTest : public testing::Test {
 protected:
  void SetUp() override { made.clear(); }
  // The services take over the source. The reference returned lets a test read how many draws were
  // used; once the script is exhausted, each draw gives the fallback.
  platform::ScriptedRandom& script(std::deque<double> values, double fallback = 0.5) {
    auto source = std::make_unique<platform::ScriptedRandom>(std::move(values), fallback);
    auto* raw = source.get();
    services.setRandom(std::move(source));
    return *raw;
  }
  PlainServices services;
  Seeder seeder;
};

}  // namespace

// Score counts one level per 200 points and time one per 20 s, each cut to a whole number before
// they are added: 199 points and 19.9 s give 0 + 0, though the uncut sum is 1.99. The result is
// capped at 1000.
TEST_F(SeederTest, LevelCountsScoreAndTimeEachCutOnItsOwn) {
  struct Case {
    int score;
    double time;
    int level;
  } cases[] = {{199, 19.9, 0}, {200, 0, 1},       {400, 45, 4},    {399, 39.99, 2},
               {0, 20, 1},     {240000, 0, 1000}, {0, 1e12, 1000}, {199800, 20, 1000}};
  for (const Case& c : cases) {
    EXPECT_EQ(Seeder::levelFor(c.score, c.time), c.level) << c.score << " " << c.time;
  }
}

// The draw moves from min towards max and is cut: 2 + 0.999 * 8 = 9.99 gives 9. With max below min
// it counts down, 2 - 0.5 = 1.5 giving 1, and a result of 0 is raised to 1.
TEST_F(SeederTest, CountRuleNeverReachesMaxAndNeverGivesZero) {
  struct Case {
    int min, max;
    double draw;
    std::size_t count;
  } cases[] = {{2, 10, 0, 2}, {2, 10, 0.999, 9}, {2, 2, 0.7, 2}, {2, 3, 0.99, 2},
               {2, 1, 0, 2},  {2, 1, 0.5, 1},    {1, 0, 0.5, 1}, {1, 0, 0, 1}};
  for (const Case& c : cases) {
    Seeder s;
    s.addPopulation(0, c.min, c.max, 0, 0, 0, 0, 0);
    // The first draw passes the chance, the second picks the count; positions use the fallback.
    script({0.0, c.draw});
    EXPECT_EQ(s.getPopulation(services, &record, 0, 0).size(), c.count) << c.min << "-" << c.max;
  }
}

TEST_F(SeederTest, DelayAccumulatesAtTheEntrysLevelAndDropsTheExcess) {
  EXPECT_EQ(seeder.addPopulation(0, 1, 1, 0, 0, 0, 0, 2), 1u);
  EXPECT_EQ(seeder.addPopulation(3, 1, 1, 0, 0, 0, 0, 2), 2u);
  script({}, 0.0);
  const auto& entry = seeder.populationsAt(0)[0];
  EXPECT_TRUE(seeder.getPopulation(services, &record, 0, 1.0).empty());
  EXPECT_DOUBLE_EQ(entry.currentDelay, 1.0);
  // The poll adds 2.5 - 1.0 = 1.5 s to the 1.0 already waited, which passes the delay of 2.
  EXPECT_EQ(seeder.getPopulation(services, &record, 0, 2.5).size(), 1u);
  EXPECT_DOUBLE_EQ(entry.currentDelay, 0);  // the 0.5 beyond the delay is gone
  EXPECT_TRUE(seeder.getPopulation(services, &record, 0, 3.0).empty());
  EXPECT_EQ(seeder.getPopulation(services, &record, 0, 4.5).size(), 1u);  // exactly 2 s is enough

  // Another level's entry waits untouched; the level-3 entry gets the whole time since the
  // previous poll when its level comes.
  EXPECT_DOUBLE_EQ(seeder.populationsAt(3)[0].currentDelay, 0);
  // 600 points make level 3. The time since the last poll, 6.5 - 4.5 = 2 s, goes to that level's
  // entry and just meets its delay.
  EXPECT_EQ(seeder.getPopulation(services, &record, 600, 6.5).size(), 1u);
  EXPECT_EQ(seeder.level(), 3);
  EXPECT_DOUBLE_EQ(entry.currentDelay, 0);

  // A level with no entry creates nothing but still takes the time.
  EXPECT_TRUE(seeder.getPopulation(services, &record, 800, 7).empty());
}

TEST_F(SeederTest, FirstPollCreditsThePlayTimeSoFarAndNonPositiveDelaysFireAlways) {
  seeder.addPopulation(0, 1, 1, 0, 0, 0, 0, 3);
  seeder.addPopulation(1, 1, 1, 0, 0, 0, 0, -0.5);
  script({}, 0.0);
  EXPECT_EQ(seeder.getPopulation(services, &record, 0, 3).size(), 1u);
  // 20 s make level 1, whose delay is negative. The repeated 20.0 shows that it fires even when no
  // time has passed.
  for (double t : {20.0, 20.0, 20.5})
    EXPECT_EQ(seeder.getPopulation(services, &record, 0, t).size(), 1u);
}

TEST_F(SeederTest, AFailedChanceStillSpendsTheWait) {
  seeder.addPopulation(0, 1, 1, 0, 0, 0, 0, 1, 0.5);
  // 0.7 exceeds the chance of 0.5 and fails, using that one draw. The poll at 1.5 s is not due and
  // draws nothing, so 0.3 is still there at 2 s.
  script({0.7, 0.3, 0, 0, 0});
  EXPECT_TRUE(seeder.getPopulation(services, &record, 0, 1).empty());
  EXPECT_DOUBLE_EQ(seeder.populationsAt(0)[0].currentDelay, 0);
  EXPECT_TRUE(seeder.getPopulation(services, &record, 0, 1.5).empty());  // waiting again
  EXPECT_EQ(seeder.getPopulation(services, &record, 0, 2).size(), 1u);   // 0.5 >= 0.3
}

TEST_F(SeederTest, PlacesAroundTheCentreWithExactHalvesXFirst) {
  // The odd variance of 1001 shows that halving is not done in integers: a draw of 0 gives 600 +
  // 500.5 = 1100.5. Larger draws move towards smaller coordinates, so 0.25 gives y = 400 + 300 -
  // 150 = 550.
  seeder.addPopulation(0, 2, 3, 600, 400, 1001, 600, 0);
  auto& random = script({1, 0, /*first*/ 0, 0.25, /*second*/ 0.5, 0.999});
  auto enemies = seeder.getPopulation(services, &record, 0, 0);
  ASSERT_EQ(enemies.size(), 2u);
  EXPECT_DOUBLE_EQ(made[0].x, 1100.5);
  EXPECT_DOUBLE_EQ(made[0].y, 550);
  EXPECT_DOUBLE_EQ(made[1].x, 600);
  EXPECT_NEAR(made[1].y, 100.6, 1e-9);
  EXPECT_EQ(enemies[0]->x(), 1100.5f);
  EXPECT_EQ(random.drawn(), 6u);  // no exclusion: no redraws
}

TEST_F(SeederTest, ExclusionRedrawsAtMostAHundredTimes) {
  struct Case {
    int x, y, variance;
    std::deque<double> draws;
    std::size_t drawn;
    float placedX;
  } cases[] = {
      // The centre itself is excluded: after 100 redraws the last point stands.
      {600, 400, 0, {}, 4 + 200, 600},
      // Right and bottom edges lie outside the rectangle.
      {700, 450, 0, {}, 4, 700},
      // Inside first, outside at the first redraw.
      {650, 450, 1000, {0, 0, 0.5, 0.5, 0, 0.5}, 6, 1150},
  };
  for (const Case& c : cases) {
    Seeder s;
    s.addPopulation(0, 1, 1, c.x, c.y, c.variance, 0, 0);
    std::deque<double> draws = c.draws;
    // An empty script still needs draws for chance and count; the positions then come from the
    // fallback.
    if (draws.empty()) draws = {0, 0};
    auto& random = script(draws, 0.5);
    auto enemies = s.getPopulation(services, &record, 0, 0, engine::Rect{600, 400, 100, 100});
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(random.drawn(), c.drawn) << c.x;
    EXPECT_EQ(enemies[0]->x(), c.placedX) << c.x;
  }
}

// Delay 0 makes all four entries due at once. Each uses two draws plus two per enemy, so the entry
// for two enemies takes 6 even though it creates none.
TEST_F(SeederTest, PassesUpToThreeParametersAndCreatesNothingWithMore) {
  seeder.addPopulation(0, 1, 1, 0, 0, 0, 0, 0, 1, {1.5});
  seeder.addPopulation(0, 1, 1, 0, 0, 0, 0, 0, 1, {1, 2, 3});
  seeder.addPopulation(0, 2, 2, 0, 0, 0, 0, 0, 1, {1, 2, 3, 4});
  seeder.addPopulation(0, 1, 1, 5, 0, 0, 0, 0);
  auto& random = script({}, 0);
  auto enemies = seeder.getPopulation(services, &record, 0, 0);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0].parameters, std::vector<double>{1.5});
  EXPECT_EQ(made[1].parameters, (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(made[2].parameters.empty());
  EXPECT_EQ(made[2].x, 5);                    // table order is kept
  EXPECT_EQ(random.drawn(), 4u + 4 + 6 + 4);  // the four-parameter entry still draws
}
