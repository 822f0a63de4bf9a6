#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "world/Modes.hpp"
#include "world/World.hpp"

namespace {

using world::Events;
using world::Input;
using world::Kind;
using world::World;

constexpr double frame = 1.0 / 60;

Input paused(bool background = false) {
  Input input;
  input.paused = true;
  input.background = background;
  return input;
}

// A world with no tables: nothing comes in but what a test brings.
World empty(int lives = 0) {
  world::ModeConfig config;
  config.playerLives = lives;
  return World(config, 1);
}

// Steps until every enemy brought in has faded in (one second).
void wake(World& w) {
  for (int i = 0; i < 61; ++i) w.step(frame, paused());
}

}  // namespace

TEST(WorldRandom, DrawsWhatTheStandardTwisterAndDistributionDraw) {
  world::Random ours(24);
  std::mt19937_64 engine(24);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(ours.next(), unit(engine)) << i;
}

TEST(WorldIds, NameTheirThingUntilItLeavesAndNothingAfter) {
  World w = empty();
  const world::Id first = w.addEnemy(Kind::Staty, 100, 100);
  const world::Id second = w.addEnemy(Kind::Staty, 300, 100);
  EXPECT_FALSE(world::Id{});
  EXPECT_EQ(w.enemies().find(second), 1u);
  // A shot kills the first; once its fade is over the next update removes it.
  w.addShot(100, 100, 0);
  w.step(0, Input{});
  for (int i = 0; i < 40; ++i) w.step(frame, Input{});
  EXPECT_EQ(w.enemies().size(), 1u);
  EXPECT_EQ(w.enemies().find(first), world::Slots::none);
  EXPECT_EQ(w.enemies().find(second), 0u);
  // Its slot is reused with a new generation; the old id still finds nothing.
  const world::Id third = w.addEnemy(Kind::Staty, 500, 100);
  EXPECT_EQ(third.slot, first.slot);
  EXPECT_EQ(w.enemies().find(first), world::Slots::none);
  EXPECT_EQ(w.enemies().find(third), 1u);
}

// A point lies in a box when left <= x < right and top <= y < bottom. The Staty's box spans
// 29.5 points each way around its centre.
TEST(WorldHits, BoxesHoldTheirLeftAndTopEdgesOnly) {
  struct Case {
    double dx, dy;
    bool hit;
  } cases[] = {{-29.5, 0, true}, {29.5, 0, false},   {0, -29.5, true},
               {0, 29.5, false}, {29.4, 29.4, true}, {-29.6, 0, false}};
  for (const Case& c : cases) {
    World w = empty();
    w.addEnemy(Kind::Staty, 600, 200);
    // A shot placed so that its first step (zero seconds) leaves it at the point.
    w.addShot(600 + c.dx, 200 + c.dy, 0);
    const Events& events = w.step(0, Input{});
    EXPECT_EQ(events.kills[std::size_t(Kind::Staty)], c.hit ? 1 : 0) << c.dx << ", " << c.dy;
    EXPECT_EQ(events.points, c.hit ? 10 : 0);
  }
}

TEST(WorldHits, ShotsHitOnlyOnEveryOtherUpdateStartingWithTheFirst) {
  World w = empty();
  EXPECT_TRUE(w.checkBounds());
  w.step(0, Input{});
  EXPECT_FALSE(w.checkBounds());
  w.addEnemy(Kind::Staty, 600, 200);
  w.addShot(600, 200, 0);
  EXPECT_EQ(w.step(0, Input{}).points, 0);
  EXPECT_EQ(w.step(0, Input{}).points, 10);
}

TEST(WorldKinds, AShotSplitsASplittyAndKillsTheFragmentsUnderItInTheSamePass) {
  World w = empty();
  w.addEnemy(Kind::Splitty, 600, 200);
  // On the corner shared by the Splitty's box and its upper-left fragment's.
  w.addShot(580, 180, 0);
  const Events& events = w.step(0, Input{});
  EXPECT_EQ(events.kills[std::size_t(Kind::Splitty)], 1);
  EXPECT_EQ(events.kills[std::size_t(Kind::SplittyParticle)], 1);
  EXPECT_EQ(events.points, 40 + 10);
  ASSERT_EQ(w.enemies().size(), 5u);
  EXPECT_EQ(w.enemies().x[1], 560);
  EXPECT_EQ(w.enemies().y[4], 240);
  // Two bursts so far: the Splitty's 25 rectangles and the fragment's 5.
  ASSERT_EQ(events.bursts.size(), 2u);
  EXPECT_EQ(events.bursts[1].particles, 5);
}

TEST(WorldBombs, ABlastKillsEveryKillableEnemyWithinItsRadiusAndEndsTheUpdate) {
  World w = empty();
  const world::Ship& ship = w.ship();
  w.addBomb(ship.x, ship.y);
  w.addEnemy(Kind::Followy, ship.x + 500, ship.y);    // exactly at the radius
  w.addEnemy(Kind::Followy, ship.x, ship.y - 500.5);  // just beyond
  const Events& events = w.step(0, Input{});
  EXPECT_EQ(events.blasts.size(), 1u);
  EXPECT_EQ(events.kills[std::size_t(Kind::Followy)], 1);
  EXPECT_EQ(events.points, 20);
  EXPECT_FALSE(events.completed);
  EXPECT_TRUE(w.checkBounds()) << "an update that ends early keeps the parity";
  // The blast shows for 1.25 s, then the bomb goes at the next update.
  for (int i = 0; i < 76; ++i) w.step(frame, paused());
  EXPECT_EQ(w.bombs().size(), 1u);
  w.step(frame, Input{});
  EXPECT_EQ(w.bombs().size(), 0u);
}

TEST(WorldShip, DiesOnAnAwakeEnemyAndComesBackOneSecondLaterEvenWhilePaused) {
  World w = empty(1);
  const world::Ship& ship = w.ship();
  w.addEnemy(Kind::Staty, ship.x, ship.y);
  // Fading in it is harmless.
  EXPECT_EQ(w.step(frame, Input{}).deaths, 0);
  wake(w);
  w.step(frame, Input{});
  if (!w.checkBounds()) w.step(frame, Input{});
  const Events& hit = w.step(frame, Input{});
  EXPECT_EQ(hit.deaths, 1);
  EXPECT_TRUE(hit.shipHit);
  EXPECT_TRUE(ship.down);
  EXPECT_EQ(ship.lives, 0);
  EXPECT_EQ(hit.kills[std::size_t(Kind::Staty)], 0) << "the ship's death counts no kill";
  bool respawned = false;
  for (int i = 0; i < 70 && !respawned; ++i) respawned = w.step(frame, paused(i > 30)).respawned;
  EXPECT_TRUE(respawned);
  EXPECT_FALSE(ship.down);
  EXPECT_EQ(ship.x, 600);
}

TEST(WorldShip, TheLastDeathEndsTheGameOneSecondLater) {
  World w = empty(0);
  w.addEnemy(Kind::Staty, w.ship().x, w.ship().y);
  wake(w);
  while (w.step(frame, Input{}).deaths == 0) {
  }
  int steps = 0;
  while (!w.step(frame, Input{}).gameOver) ++steps;
  EXPECT_NEAR(steps, 59, 1);
  EXPECT_TRUE(w.ended());
  EXPECT_FALSE(w.step(frame, Input{}).gameOver) << "a world ends its game once";
}

TEST(WorldShip, FiresVolleysFannedAroundItsFacing) {
  World w = empty();
  w.settings().weapons = 3;
  Input aim;
  aim.right = {1, 1e-9};
  // The shot timer must pass 0.08 s strictly.
  for (int i = 0; i < 5; ++i) w.step(frame, aim);
  ASSERT_EQ(w.shots().size(), 3u);
  EXPECT_NEAR(w.shots().rotation[0], -10 * std::numbers::pi / 180, 1e-6);
  EXPECT_NEAR(w.shots().rotation[2], 10 * std::numbers::pi / 180, 1e-6);
}

TEST(WorldModes, FillTheirTables) {
  const world::ModeConfig d = world::duzevivaz(), v = world::vovevazaruv();
  std::size_t dEntries = 0, vEntries = 0;
  for (const auto& s : d.seeders) dEntries += s.size();
  for (const auto& s : v.seeders) vEntries += s.size();
  EXPECT_EQ(dEntries, 9846u);
  EXPECT_EQ(vEntries, 3942u);
  EXPECT_EQ(d.playerLives, 3);
  EXPECT_FALSE(v.playerCanShoot);
  EXPECT_EQ(v.scoreMultiplier, 80);
}

TEST(WorldSeeder, LevelsComeFromScoreAndTime) {
  struct Case {
    int score;
    double time;
    int level;
  } cases[] = {{199, 19.9, 0}, {200, 0, 1}, {400, 45, 4}, {240000, 0, 1000}};
  for (const Case& c : cases)
    EXPECT_EQ(world::Seeder::levelFor(c.score, c.time), c.level) << c.score << " " << c.time;
}

TEST(WorldGifts, AGunComesAtEachThresholdOnce) {
  world::ModeConfig config;
  config.gifts = {10, 20};
  World w(config, 5);
  w.addEnemy(Kind::Smarty, 100, 100);
  w.addShot(100, 100, 0);
  w.step(0, Input{});  // 60 points: both thresholds at once
  EXPECT_EQ(w.pickups().size(), 2u);
  w.step(0, Input{});
  EXPECT_EQ(w.pickups().size(), 2u);
}

// A killed enemy is stepped through its kill fade like any other, and leaves without a step once
// the fade is over. That last step would change nothing anyone sees: a dying enemy's step draws
// nothing from the game's random source and tells nothing (no points, kills, sounds or bursts),
// whatever its kind; what else it may change (its heading, its place) is its own, and goes with it.
TEST(WorldKinds, ADyingEnemysStepDrawsNothingAndTellsNothing) {
  World w = empty(1);
  const world::Ship& ship = w.ship();
  for (std::size_t k = 0; k < world::kindCount; ++k)
    w.addEnemy(Kind(k), ship.x + 100 + 50 * double(k), ship.y + 60, 0.5);
  w.addShot(ship.x + 100, ship.y + 40, 0);  // something for a Smarty to dodge
  w.addEnemy(Kind::Staty, ship.x, ship.y);  // the ship dies on it, and every enemy with it
  wake(w);
  while (w.step(frame, Input{}).deaths == 0) {
  }
  ASSERT_EQ(w.enemies().size(), world::kindCount + 1);
  int dyingSteps = 0;
  Input held;
  held.left = held.right = {0.7, -0.3};
  while (w.enemies().size() > 0 && dyingSteps < 120) {
    world::Random before = w.random();
    const int score = w.score();
    const Events& events = w.step(frame, held);
    world::Random after = w.random();
    EXPECT_EQ(before.next(), after.next()) << "a draw in step " << dyingSteps;
    EXPECT_EQ(w.score(), score);
    EXPECT_EQ(events.points, 0);
    EXPECT_EQ(events.kills, (std::array<int, world::kindCount>{}));
    EXPECT_TRUE(events.sounds.empty());
    EXPECT_TRUE(events.bursts.empty());
    ++dyingSteps;
  }
  EXPECT_EQ(w.enemies().size(), 0u);
  // Half a second of fade, then the update that removes them.
  EXPECT_NEAR(dyingSteps, 31, 1);
}

TEST(WorldThings, TheBombTimerPlacesABombAndSaysSo) {
  world::ModeConfig config;
  config.bombsInterval = 2;
  World w(config, 5);
  EXPECT_EQ(w.step(1.5, Input{}).bombsPlaced, 0);
  EXPECT_EQ(w.step(0.5, Input{}).bombsPlaced, 1);
  EXPECT_EQ(w.bombs().size(), 1u);
  EXPECT_EQ(w.step(0.5, Input{}).bombsPlaced, 0);
}
