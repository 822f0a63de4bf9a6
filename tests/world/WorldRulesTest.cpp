#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "world/World.hpp"

namespace {

using world::Events;
using world::Input;
using world::Kind;
using world::World;

constexpr double pi = std::numbers::pi;

Input pausedInput() {
  Input input;
  input.paused = true;
  return input;
}

World empty(int lives = 0, std::uint64_t seed = 1) {
  world::ModeConfig config;
  config.playerLives = lives;
  return World(config, seed);
}

// Brings in an enemy and lets its fade-in end (a paused second), so that it moves.
std::size_t awake(World& w, Kind kind, double x, double y, double heading = -1) {
  const world::Id id = w.addEnemy(kind, x, y, heading);
  w.step(1, pausedInput());
  return w.enemies().find(id);
}

}  // namespace

// Two ships, a Staty every two seconds in the line of fire and a Splitty every five seconds
// right on the ship. Worked out by hand:
// - Step k runs at k/64 s and polls seeder (k - 1) mod 7 while nothing has died: the Staty
//   entry fires at its first poll past 2 s (k = 134) and then every 19 polls (267); the Splitty
//   entry at exactly 5 s (k = 320).
// - The Splitty wakes 64 steps later, in step 384, which is no check frame; it kills the ship
//   in step 385. The death ends that step early, so check frames now fall on even steps, and the
//   seeders stand still until the respawn in step 449.
// - After it the Staty entry fires at once (k = 450, it had waited 1.75 s) and at 583; the
//   Splitty entry fires at k = 643, wakes in 707 and kills on the check frame 708.
// - No life is left: the game ends one second later, in step 772, after 771/64 s of play.
// - Every Staty is shot while it still fades in: four kills of 1 point times 10.
TEST(WorldGame, AHandMadeTablePlaysToTheScoreLivesAndTimeTheRulesPredict) {
  constexpr double step = 1.0 / 64;  // steps that add up without rounding
  world::ModeConfig c;
  c.playerLives = 1;
  c.ignorePlayerSecureSpace = true;
  c.seeder(Kind::Staty).addPopulation(0, 1, 1, 1000, 400, 0, 0, 2);
  c.seeder(Kind::Splitty).addPopulation(0, 1, 1, 600, 400, 0, 0, 5);
  World w(c, 9);
  Input aim;
  aim.right = {1, 1e-9};  // along +x, firing without end

  std::vector<int> deaths, respawns;
  int steps = 0;
  while (!w.ended() && steps < 2000) {
    const Events& events = w.step(step, aim);
    ++steps;
    if (events.deaths) deaths.push_back(steps);
    if (events.respawned) respawns.push_back(steps);
  }
  EXPECT_EQ(deaths, (std::vector<int>{385, 708}));
  EXPECT_EQ(respawns, (std::vector<int>{449}));
  EXPECT_EQ(steps, 772);
  EXPECT_EQ(w.score(), 40);
  EXPECT_EQ(w.ship().lives, -1);
  EXPECT_DOUBLE_EQ(w.totalTime(), 771 * step);
}

TEST(WorldGame, TheCountdownEndsTheGameInTheStepThatReachesZero) {
  World w = empty(3);
  w.settings().time = 0.5;
  EXPECT_TRUE(w.step(0.25, Input{}).countdown);
  const Events& end = w.step(0.25, Input{});
  EXPECT_TRUE(end.gameOver);
  EXPECT_EQ(end.deaths, 1);
  EXPECT_FALSE(end.shipHit) << "out of time, the pads do not shake";
  EXPECT_EQ(w.ship().lives, 3);
}

// The hit grid and the shot grid only skip what could not be hit or reached: with them and
// without, the same random crowds (beyond the arena's edges too, Splittys among them, bombs
// under the ship now and then, newcomers brought in between the enemies' steps and the shots'
// in every other scene) come to the same world after every step.
TEST(WorldGrid, EveryOutcomeEqualsThePlainScanOnManyRandomScenes) {
  int kills = 0;
  for (int scene = 1; scene <= 40; ++scene) {
    world::ModeConfig config;
    config.playerLives = 1;
    if (scene % 2 == 0) {
      config.ignorePlayerSecureSpace = true;
      config.seeder(Kind::Staty).addPopulation(0, 3, 6, 600, 400, 1400, 1000, 0);
      config.seeder(Kind::Splitty).addPopulation(0, 1, 2, 600, 400, 1400, 1000, 0);
    }
    World grid(config, std::uint64_t(scene)), plain(config, std::uint64_t(scene));
    plain.setBroadphase(false);
    std::mt19937 layout(unsigned(scene) * 7919u + 1);
    std::uniform_real_distribution<double> unit(0, 1);
    const double spread = scene % 4 == 0 ? 1600 : 600;
    const int enemies = 20 + int(unit(layout) * 300), shots = 10 + int(unit(layout) * 80);
    for (World* w : {&grid, &plain}) {
      std::mt19937 same = layout;
      std::uniform_real_distribution<double> u(0, 1);
      for (int i = 0; i < enemies; ++i)
        w->addEnemy(Kind(int(u(same) * 8)), 600 + (u(same) * 2 - 1) * spread,
                    400 + (u(same) * 2 - 1) * spread / 1.5);
      for (int i = 0; i < shots; ++i)
        w->addShot(600 + (u(same) * 2 - 1) * spread, 400 + (u(same) * 2 - 1) * spread / 1.5,
                   (u(same) * 2 - 1) * pi);
      if (scene % 3 == 0) w->addBomb(w->ship().x, w->ship().y);
    }
    for (int f = 0; f < 12; ++f) {
      Input input;
      input.right = {std::cos(f), std::sin(f)};
      const Events& a = grid.step(1.0 / 30, input);
      const Events& b = plain.step(1.0 / 30, input);
      ASSERT_EQ(a.points, b.points) << scene << " " << f;
      ASSERT_EQ(a.kills, b.kills) << scene << " " << f;
      ASSERT_EQ(grid.enemies().x, plain.enemies().x) << scene << " " << f;
      ASSERT_EQ(grid.enemies().y, plain.enemies().y) << scene << " " << f;
      ASSERT_EQ(grid.enemies().flags, plain.enemies().flags) << scene << " " << f;
      ASSERT_EQ(grid.shots().x, plain.shots().x) << scene << " " << f;
      ASSERT_EQ(grid.random().next(), plain.random().next()) << scene << " " << f;
    }
    kills += grid.score();
  }
  EXPECT_GT(kills, 0);
}

TEST(WorldKinds, StatyCirclesFortyPointsAroundThePointBelowItsStart) {
  World w = empty();
  const std::size_t s = awake(w, Kind::Staty, 300, 200);
  const int steps = 2000;
  const double dt = 2 * pi / steps;  // half a turn, in steps too short to reach the ship
  for (int i = 0; i < steps; ++i) w.step(dt, Input{});
  EXPECT_NEAR(w.enemies().x[s], 300, 0.2);
  EXPECT_NEAR(w.enemies().y[s], 280, 0.2);
}

TEST(WorldKinds, LinearyAndBouncyHeadingsComeFromOneDrawUnlessGiven) {
  // The world's first draws with this seed, to know which heading each one picks.
  struct Case {
    double lineary, bouncy;  // degrees, by the draw
  };
  auto expected = [](double r) {
    const int q = r > 0.75 ? 0 : r > 0.5 ? 1 : r > 0.25 ? 2 : 3;
    return Case{90.0 * q, 45.0 + 90 * q};
  };
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    world::Random draws(seed);
    const Case l = expected(draws.next()), b = expected(draws.next());
    World w = empty(0, seed);
    w.addEnemy(Kind::Lineary, 100, 100, 0);  // 0 is no heading: one is drawn
    w.addEnemy(Kind::Bouncy, 100, 100);
    w.addEnemy(Kind::Lineary, 100, 100, pi / 2);  // given: no draw
    EXPECT_NEAR(std::remainder(w.enemies().rotation[0] - l.lineary * pi / 180, 2 * pi), 0, 1e-6);
    EXPECT_NEAR(std::remainder(w.enemies().rotation[1] - b.bouncy * pi / 180, 2 * pi), 0, 1e-6);
    EXPECT_FLOAT_EQ(w.enemies().rotation[2], float(pi / 2));
    EXPECT_EQ(w.random().next(), draws.next()) << "two draws in all";
  }
}

TEST(WorldKinds, LinearyTurnsBackOnlyWhenHeadingOutThroughABorder) {
  World w = empty();
  const std::size_t a = awake(w, Kind::Lineary, 1200, 400, 1e-9);
  w.step(0.1, Input{});
  EXPECT_FLOAT_EQ(w.enemies().x[a], 1185);  // turned at x = W, then flew left
  w.step(0.1, Input{});
  EXPECT_FLOAT_EQ(w.enemies().x[a], 1170);  // heading in: no second turn
}

TEST(WorldKinds, BouncyTurnsClockwiseAndSpeedsUpOnceOrTwiceAtAWall) {
  struct Case {
    double degrees;
    int turns;
  } cases[] = {{315, 2}, {45, 1}};
  for (const Case& c : cases) {
    World w = empty();
    const std::size_t b = awake(w, Kind::Bouncy, 1200, 400, c.degrees * pi / 180);
    for (int i = 0; i < 3; ++i) w.step(0.01, Input{});
    EXPECT_NEAR(w.enemies().rotation[b], 3 * pi / 4, 1e-6) << c.degrees;
    EXPECT_EQ(w.enemies().speed[b], 150 + 50 * c.turns) << c.degrees;
  }
}

TEST(WorldKinds, RapidyAimsForASecondThenDashesTwo) {
  World w = empty();
  const std::size_t r = awake(w, Kind::Rapidy, 300, 400);
  for (int i = 0; i < 3; ++i) w.step(0.25, Input{});
  EXPECT_FALSE(w.enemies().has(r, world::EnemyPool::Moving));
  EXPECT_EQ(w.enemies().x[r], 300);
  w.step(0.25, Input{});  // the aim ends and the dash starts in the same step
  EXPECT_TRUE(w.enemies().has(r, world::EnemyPool::Moving));
  EXPECT_FLOAT_EQ(w.enemies().x[r], 375);
}

TEST(WorldKinds, SmartyDodgesTheFirstShotCloserThanTwoHundredPoints) {
  struct Case {
    double shotX, shotHeading;
    double dx, dy;
  } cases[] = {
      // Heading to the ship is +90 degrees; d - 0 > 0: along d + 45, then straight away.
      {799, 0, 4 * std::cos(3 * pi / 4), 4 * std::sin(3 * pi / 4) - 4},
      {799, pi, 4 * std::cos(pi / 4), 4 * std::sin(pi / 4) - 4},
      {800, 0, 0, 0.8},  // exactly 200 away: it just approaches the ship
  };
  for (const Case& c : cases) {
    World w = empty();
    const std::size_t s = awake(w, Kind::Smarty, 600, 100);
    w.addShot(2000, 2000, 0);  // far away, first in the list
    // Placed so that it stands where the case says when the Smarty looks (shots move later).
    w.addShot(c.shotX, 100, c.shotHeading);
    w.step(0.01, Input{});
    EXPECT_NEAR(w.enemies().x[s], 600 + c.dx, 1e-3) << c.shotX;
    EXPECT_NEAR(w.enemies().y[s], 100 + c.dy, 1e-3) << c.shotX;
  }
}

TEST(WorldKinds, AKillDuringTheFadeInIsFinalAndASecondKillFadesAgain) {
  World w = empty(1);
  w.addEnemy(Kind::Staty, 100, 100);
  w.addShot(100, 100, 0);
  w.step(0, Input{});  // shot while fading in
  for (int i = 0; i < 30; ++i) w.step(1.0 / 60, pausedInput());
  const world::EnemyPool& e = w.enemies();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_FALSE(e.canHurt(0)) << "the end of the fade-in does not wake a killed enemy";
  EXPECT_FALSE(e.disposeOnUpdate(0)) << "a kill fade lasts half a second";
  EXPECT_NEAR(e.imageAlpha[0], 0, 0.05);
}

TEST(WorldThings, TwoBombsUnderTheShipGoOffInTwoSteps) {
  World w = empty();
  w.addBomb(w.ship().x, w.ship().y);
  w.addBomb(w.ship().x + 10, w.ship().y);
  EXPECT_EQ(w.step(0, Input{}).blasts.size(), 1u);
  EXPECT_TRUE(w.bombs().exploded(0));
  EXPECT_FALSE(w.bombs().exploded(1));
  EXPECT_EQ(w.step(0, Input{}).blasts.size(), 1u);
  EXPECT_TRUE(w.bombs().exploded(1));
}

TEST(WorldThings, PickupsTakeEffectAtOnceAndAFragmentsBurstFliesFromTheShip) {
  struct Case {
    world::PickupKind kind;
    double speed;
    int weapons, shots;
  } cases[] = {{world::PickupKind::Boost, 420, 1, 0},
               {world::PickupKind::Weapon, 400, 2, 0},
               {world::PickupKind::Fragments, 400, 1, 8}};
  for (const Case& c : cases) {
    World w = empty();
    w.settings().playerCanShoot = false;
    w.addPickup(c.kind, w.ship().x + 25, w.ship().y + 25);  // the box's top-left corner
    const Events& events = w.step(0, Input{});
    ASSERT_EQ(events.pickups.size(), 1u);
    EXPECT_EQ(w.config().playerSpeed, c.speed);
    EXPECT_EQ(w.config().weapons, c.weapons);
    EXPECT_EQ(w.shots().size(), std::size_t(c.shots));
    w.step(0, Input{});
    EXPECT_EQ(w.pickups().size(), 0u) << "a taken pickup goes at the next step";
  }
}

TEST(WorldThings, TrapsKillByBoxElseByStrictRadius) {
  struct Case {
    bool box;
    int radius;
    float dx;
    bool kills;
  } cases[] = {{true, 0, 9.9f, true},
               {true, 1000, -10, false},
               {false, 30, 29.5f, true},
               {false, 30, 30, false},
               {false, 0, 0, false}};
  for (const Case& c : cases) {
    World w = empty(1);
    world::Trap trap;
    trap.x = w.ship().x + c.dx;
    trap.y = w.ship().y;
    trap.hasBox = c.box;
    trap.box = {-10, -10, 20, 20};
    trap.radius = c.radius;
    trap.active = true;
    w.addTrap(trap);
    EXPECT_EQ(w.step(0, Input{}).deaths, c.kills ? 1 : 0)
        << c.box << " " << c.radius << " " << c.dx;
  }
}
