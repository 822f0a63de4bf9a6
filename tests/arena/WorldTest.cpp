/*
 * Plays short scripted games in the arena world and checks what each step leaves behind:
 * positions, kills, score, pickups, bombs and the end of the game. A typical test adjusts the
 * world's config, calls start, sets the sticks in services and then moves time. Time has two
 * clocks: update steps the world alone, wait lets only real time pass, which death delays and
 * blasts run on, and frame does both. Collisions depend on a parity read through checkBounds: it
 * is true at the start, flips after a full update and stays put when a death or a blast ends the
 * update early. Once the game is over the fixture's world pointer is null.
 */
#include <cmath>
#include <numbers>

#include "WorldFixture.hpp"
#include "arena/core/Item.hpp"
#include "arena/core/Trap.hpp"
#include "arena/enemies/Followy.hpp"
#include "arena/enemies/Staty.hpp"
#include "arena/objects/Bomb.hpp"
#include "arena/objects/Boost.hpp"
#include "arena/objects/Fragments.hpp"
#include "arena/objects/PlayerAmmo.hpp"

using namespace world_test;
using zandrel::ombrisk::objects::PlayerAmmo;
constexpr double pi = std::numbers::pi;

namespace {

using WorldTest = WorldFixture<>;

// A trap whose state the test sets.
class TestTrap : public zandrel::ombrisk::core::Trap {
 public:
  // The trap starts out active, so it can kill in the very first update.
  TestTrap(double x, double y, std::optional<engine::Rect> box, int radius) : Trap(x, y) {
    _collisionBounds = box;
    _radius = radius;
    _active = true;
  }
  // Only counts its calls, so the box, radius and active flag set in the constructor stay as the
  // test chose them.
  void update(double) override { ++updates; }
  int updates = 0;
};

}  // namespace

TEST_F(WorldTest, ADefaultWorldIsOneShipInABlueArenaWithNothingTimed) {
  const auto& c = world->config;
  EXPECT_EQ(c.width, 1200);
  EXPECT_EQ(c.height, 800);
  EXPECT_EQ(c.background, "blue");
  EXPECT_EQ(c.playerLives, -1);
  EXPECT_EQ(c.scoreMultiplier, 10);
  EXPECT_EQ(c.time, -1);
  // The largest 32-bit signed int stands for no bombs: the 300 seconds played below never reach
  // it.
  EXPECT_EQ(c.bombsInterval, 2147483647);
  EXPECT_EQ(world->music(), "loop1");
  start();
  EXPECT_EQ(ship().x(), 600);
  EXPECT_EQ(ship().y(), 400);
  EXPECT_EQ(ship().lives, -1);
  for (int i = 0; i < 600; ++i) frame(0.5);
  // A game over would have cleared the pointer, so the test must stop here before reading the
  // world again.
  ASSERT_NE(world, nullptr);
  EXPECT_TRUE(world->items().empty());
  EXPECT_TRUE(world->bombs().empty());
  EXPECT_TRUE(world->enemies().empty());
  EXPECT_DOUBLE_EQ(world->totalTime(), 300);
}

TEST_F(WorldTest, UpdateRunsOnlyWhenInitializedStartedAndNotPaused) {
  world->update(1);
  // Initialized but not started is still not enough: the total time stays 0 after the next update
  // as well.
  world->initialize();
  world->update(1);
  EXPECT_EQ(world->totalTime(), 0);
  start();
  world->setPaused(true);
  world->update(1);
  EXPECT_EQ(world->totalTime(), 0);
  // A paused update must not flip the parity either, or pausing would shift which updates check
  // for collisions.
  EXPECT_TRUE(world->checkBounds());
  world->setPaused(false);
  world->update(1);
  EXPECT_EQ(world->totalTime(), 1);
  EXPECT_FALSE(world->checkBounds());
  world->dispose();
  world->update(1);
  EXPECT_EQ(world->totalTime(), 1);
}

TEST_F(WorldTest, EnemiesHurtOnlyWhenActiveAndOnlyOnCheckFrames) {
  start();
  auto* enemy = add(600, 400);
  update();  // a check frame, but the enemy still fades in
  EXPECT_FALSE(world->exitUpdatePlayer());
  enemy->activate();
  update();  // not a check frame
  EXPECT_FALSE(world->exitUpdatePlayer());
  EXPECT_TRUE(world->checkBounds());
  // The parity went true, false, true over the three updates, so this is a check frame again and
  // the enemy, now active, kills.
  update();
  EXPECT_TRUE(world->exitUpdatePlayer());
  // The death ended the update early: the parity did not flip.
  EXPECT_TRUE(world->checkBounds());
}

// Full stick is 400 points a second on each axis, with no scaling of diagonals: {1, -1} for 0.1 s
// moves 40 points both ways, from (600, 400) to (640, 360). The last case would reach x = 600 -
// 0.25 * 400 * 10 = -400 and is held at 0.
TEST_F(WorldTest, LeftStickMovesEachAxisOnItsOwnAndStopsAtTheEdges) {
  struct Case {
    Stick stick;
    double seconds;
    float x, y;
  } cases[] = {{{0.5, 0}, 0.1, 620, 400},
               {{1, -1}, 0.1, 640, 360},
               {{1, 1}, 10, 1200, 800},
               {{-1, -1}, 10, 0, 0},
               {{-0.25, 1}, 10, 0, 800}};
  for (const Case& c : cases) {
    SetUp();
    start();
    services.left = c.stick;
    update(c.seconds);
    EXPECT_FLOAT_EQ(ship().x(), c.x);
    EXPECT_FLOAT_EQ(ship().y(), c.y);
    TearDown();
  }
  // The loop tore its last world down, and the test framework will call TearDown once more, so it
  // needs a fresh one.
  SetUp();
}

TEST_F(WorldTest, FacingFollowsTheRightStickElseTheLeftAndAxisHeldSticksAreIdle) {
  world->config.playerCanMove = false;
  start();
  services.right = {0.6, 0.8};
  services.left = {-1, 1};
  update();
  EXPECT_FLOAT_EQ(ship().rotation(), float(std::atan2(0.8, 0.6)));
  // With the right stick idle the left one decides: atan2(1, -1) is 3 pi / 4.
  services.right = {1, 0};  // exactly horizontal: idle, and no shot either
  update();
  EXPECT_FLOAT_EQ(ship().rotation(), float(3 * pi / 4));
  // Now both sticks lie exactly on an axis, so neither counts and the ship keeps its last facing.
  services.left = {0, 1};
  update();
  EXPECT_FLOAT_EQ(ship().rotation(), float(3 * pi / 4));
  // Only the held volley of the first update was fired.
  EXPECT_EQ(world->ammos().size(), 0u);
}

TEST_F(WorldTest, TheShotTimerRunsWhileTheStickIsIdleAndFiresStrictlyAfterTheInterval) {
  start();
  services.right = {1, 1};
  std::vector<int> volleys;
  for (int i = 1; i <= 11; ++i) {
    // A longer list means a volley, which holds because eleven updates are far too short for a
    // shot to expire.
    std::size_t before = world->ammos().size();
    update(1.0 / 60);
    if (world->ammos().size() > before) volleys.push_back(i);
  }
  // Four updates make 4/60 s, about 0.067, which is not yet enough; the fifth makes 0.083 and
  // fires.
  EXPECT_EQ(volleys, (std::vector<int>{5, 10}));

  SetUp();
  start();
  // The timer has long run out when the stick is first pushed, so the first update with it fires
  // at once.
  for (int i = 0; i < 10; ++i) update(1.0 / 30);  // stick idle, timer counting
  services.right = {1, 1};
  update(1.0 / 30);
  EXPECT_EQ(world->ammos().size(), 1u);
  update(1.0 / 30);
  update(1.0 / 30);
  // Two updates of 1/30 s are the same 0.067 s that did not suffice above; the third brings 0.1 s.
  EXPECT_EQ(world->ammos().size(), 1u);
  update(1.0 / 30);
  EXPECT_EQ(world->ammos().size(), 2u);  // every third update at 30 per second
}

TEST_F(WorldTest, VolleysFanOutAroundTheFacingFiftyPointsAhead) {
  struct Case {
    int weapons;
    std::vector<double> degrees;
  } cases[] = {{1, {0}}, {2, {-5, 5}}, {3, {-10, 0, 10}}, {4, {-15, -5, 5, 15}}};
  // Shots lie 10 degrees apart, centred on the facing: with n weapons, shot i is at -5 * (n - 1) +
  // 10 * i degrees, so four give -15, -5, 5 and 15.
  for (const Case& c : cases) {
    SetUp();
    world->config.weapons = c.weapons;
    start();
    // A y of exactly 0 would make the stick idle and nothing would fire; this one is as good as
    // horizontal but still counts.
    services.right = {1, 1e-12};
    for (int i = 0; i < 5; ++i) update(1.0 / 60);
    ASSERT_EQ(world->ammos().size(), c.degrees.size());
    for (std::size_t i = 0; i < c.degrees.size(); ++i) {
      const PlayerAmmo& shot = *world->ammos()[i];
      const double a = c.degrees[i] * pi / 180;
      EXPECT_NEAR(shot.rotation(), a, 1e-5) << c.weapons;
      // Fired 50 points ahead, then moved by this update's shot pass.
      const double d = 50 + 1000.0 / 60;
      EXPECT_NEAR(shot.x(), 600 + d * std::cos(a), 1e-3);
      EXPECT_NEAR(shot.y(), 400 + d * std::sin(a), 1e-3);
    }
    TearDown();
  }
  SetUp();
}

TEST_F(WorldTest, AShotKillsEveryKillableEnemyUnderItsPointAndGoesNextUpdate) {
  start();
  auto* a = add(1000, 400);
  auto* b = add(1010, 410);
  auto* dead = add(1000, 400);
  dead->kill(false);
  auto* far = add(1100, 400);
  auto* shot = world->addAmmo(std::make_unique<PlayerAmmo>(services, 990, 400, 0));
  update(0.01);  // the shot steps to (1000, 400), a check frame
  EXPECT_EQ(world->score(), 20);
  EXPECT_EQ(a->playerKills + b->playerKills, 2);
  EXPECT_EQ(dead->playerKills + far->playerKills, 0);
  // A hit sets the shot's lifetime to the limit instead of removing it, so the same shot can still
  // kill the second enemy and is dropped by the next update's expiry.
  EXPECT_EQ(shot->lifetime, world->config.ammoLifetime);
  EXPECT_EQ(world->ammos().size(), 1u);
  update(0.01);
  EXPECT_TRUE(world->ammos().empty());
}

TEST_F(WorldTest, ShotsHitOnlyOnCheckFramesAndExpireAtTheirLifetime) {
  start();
  update();  // the next update is not a check frame
  auto* target = add(1000, 400);
  // Shots fly 1000 points a second: 750 + 0.25 * 1000 puts it on the target at 1000.
  world->addAmmo(std::make_unique<PlayerAmmo>(services, 750, 400, 0));
  update(0.25);  // the shot stands on the target
  EXPECT_EQ(target->playerKills, 0);
  world->addAmmo(std::make_unique<PlayerAmmo>(services, 0, 0, pi / 2));
  update(0.75);
  EXPECT_FLOAT_EQ(world->ammos()[1]->y(), 750);  // straight down the arena
  // Lifetimes are now 0.25 + 0.75 + 1.0 = 2 and 0.75 + 1.0 = 1.75. A shot goes in the update that
  // reaches the limit, and being outside the arena does not remove it sooner. The steps are exact
  // binary fractions, so equality can be tested.
  update(1.0);
  ASSERT_EQ(world->ammos().size(), 1u);  // the first one has flown its two seconds
  EXPECT_EQ(world->ammos()[0]->lifetime, 1.75);
  update(0.25);
  EXPECT_TRUE(world->ammos().empty());
}

TEST_F(WorldTest, DeathKillsEveryEnemyWithoutPointsAndTheShipComesBackASecondLater) {
  world->config.playerLives = 1;
  start();
  auto* killer = add(600, 400);
  auto* dying = add(100, 100);
  dying->kill(true);
  killer->activate();
  // The stick stays pushed through the death, so the empty shot list below shows that a dead ship
  // cannot fire.
  services.right = {1, 1};
  frame();
  ASSERT_TRUE(world->exitUpdatePlayer());
  EXPECT_EQ(killer->otherKills, 1);
  EXPECT_EQ(dying->otherKills, 1);  // killed again, though already dying
  EXPECT_EQ(world->score(), 0);
  EXPECT_EQ(ship().lives, 0);
  EXPECT_EQ(ship().numChildren(), 0u);  // the image is gone

  // Down: the ship neither moves nor fires, and no pickup timer runs.
  services.left = {1, 1};
  // An interval of 0 would bring pickups in any update that got as far as the timers.
  world->config.boostsInterval = 0;
  for (int i = 0; i < 10; ++i) update();
  EXPECT_EQ(ship().x(), 600);
  EXPECT_TRUE(world->ammos().empty());
  EXPECT_TRUE(world->items().empty());

  world->setPaused(true);
  wait(0.999);
  EXPECT_TRUE(world->exitUpdatePlayer());
  wait(0.002);  // the respawn runs on real time, pause or not
  EXPECT_FALSE(world->exitUpdatePlayer());
  EXPECT_EQ(ship().lives, 0);
  EXPECT_EQ(ship().x(), 600);
  EXPECT_EQ(ship().rotation(), 0);
  EXPECT_EQ(ship().numChildren(), 1u);
  EXPECT_EQ(gameOvers, 0);
}

TEST_F(WorldTest, TheHudAndTheRecordHearOfTheGameThroughTheServices) {
  world->config.playerLives = 1;
  world->config.time = 10;
  start();
  EXPECT_TRUE(services.lifesDisplayed);
  EXPECT_TRUE(services.timeDisplayed);
  EXPECT_EQ(services.lifes, 1);

  world->addAmmo(std::make_unique<PlayerAmmo>(services, 800, 400, 0));
  add(800, 400);
  world->addEnemy(zandrel::ombrisk::enemies::Staty::create(services, 100, 100, {}))->kill(true);
  update(1.0 / 64);
  // Only the shot's kill scores; the direct kill of the other enemy reaches its counter but not
  // the score.
  EXPECT_EQ(services.score, 10);
  EXPECT_DOUBLE_EQ(services.time, 10 - 1.0 / 64);
  EXPECT_EQ(services.counters["statys"], 1);

  add(600, 400)->activate();
  // The update above used up the check frame, so the enemy's touch counts only in the second of
  // these frames.
  frame();  // no check frame
  frame();
  EXPECT_EQ(services.counters["deaths"], 1);
  wait(1.01);
  EXPECT_EQ(services.lifes, 0);  // shown again at the respawn

  SetUp();
  world->config.playerLives = 0;
  start();
  EXPECT_FALSE(services.lifesDisplayed);
  EXPECT_FALSE(services.timeDisplayed);
}

TEST_F(WorldTest, TheLastDeathEndsTheGameOneSecondLater) {
  world->config.playerLives = 0;
  start();
  add(600, 400)->activate();
  frame();
  ASSERT_TRUE(world->exitUpdatePlayer());
  for (int i = 0; i < 59; ++i) frame();
  EXPECT_EQ(gameOvers, 0);
  // The 59 frames and this last sixtieth make up the full second; the extra millionth absorbs
  // rounding in the sum.
  wait(1.0 / 60 + 1e-6);
  EXPECT_EQ(gameOvers, 1);
  EXPECT_EQ(world, nullptr);
}

TEST_F(WorldTest, QuittingDuringTheDeathDelayCancelsTheRespawn) {
  start();
  add(600, 400)->activate();
  frame();
  ASSERT_TRUE(world->exitUpdatePlayer());
  world->onGameOver().emit(0);  // the pause dialog's quit
  EXPECT_EQ(world, nullptr);
  // Waits past the moment of the respawn: had it stayed scheduled, it would run on a world that is
  // gone.
  wait(2);
  EXPECT_EQ(gameOvers, 1);
  EXPECT_EQ(finalScore, 0);
}

TEST_F(WorldTest, TheCountdownEndsTheGameInTheUpdateThatReachesZero) {
  world->config.time = 0.5;
  start();
  world->addAmmo(std::make_unique<PlayerAmmo>(services, 0, 0, 0));
  update(0.25);
  // The countdown is kept in config.time itself, so the config changes while the game runs.
  EXPECT_DOUBLE_EQ(world->config.time, 0.25);
  update(0.25);
  EXPECT_EQ(gameOvers, 1);
  // The game over comes from inside the world's own update, so the pointer is already null when
  // that call returns.
  EXPECT_EQ(world, nullptr);
  root->context()->flushReleases();
}

TEST_F(WorldTest, TwoBombsUnderTheShipGoOffInTwoUpdates) {
  world->config.bombsInterval = 20;
  start();
  services.left = {1, 1};
  update(10);  // off to the corner
  services.left = {0, 0};
  update(10);
  update(20);
  ASSERT_EQ(world->bombs().size(), 2u);
  EXPECT_FALSE(world->bombs()[0]->exploded());
  // Covers -1 * 400 * 1.5 = -600 and -2/3 * 400 * 1.5 = -400, from the corner (1200, 800) to the
  // centre.
  services.left = {-1, -2.0 / 3};
  update(1.5);  // back to the centre, onto both bombs
  EXPECT_NEAR(ship().x(), 600, 1e-3);
  EXPECT_NEAR(ship().y(), 400, 1e-3);
  EXPECT_TRUE(world->bombs()[0]->exploded());
  // A blast ends the update, so the second bomb has to wait for the next one.
  EXPECT_FALSE(world->bombs()[1]->exploded());
  services.left = {0, 0};
  update(0.01);
  EXPECT_TRUE(world->bombs()[1]->exploded());
  // Exploded bombs do not go off again and leave 1.25 s after the blast.
  for (int i = 0; i < 74; ++i) wait(1.0 / 60);
  update(0.01);
  EXPECT_EQ(world->bombs().size(), 2u);
  for (int i = 0; i < 3; ++i) wait(1.0 / 60);
  update(0.01);
  EXPECT_TRUE(world->bombs().empty());
}

TEST_F(WorldTest, BombBlastScoresEnemiesAtMostItsRadiusAwayFadingInOrNot) {
  world->config.bombsInterval = 1;
  start();
  auto* edge = add(1100, 400);     // exactly 500 away
  auto* beyond = add(600, 900.5);  // just beyond
  auto* fading = add(700, 400);
  auto* active = add(600, 300);
  active->activate();
  // Scripted numbers place the next object as fractions of the arena, x then y: (0.5, 0.5) is
  // (600, 400), right under the ship, so the bomb goes off in the update that brings it.
  script({0.5, 0.5});
  update(1.0);
  ASSERT_EQ(world->bombs().size(), 1u);
  EXPECT_TRUE(world->bombs()[0]->exploded());
  EXPECT_EQ(edge->playerKills + fading->playerKills + active->playerKills, 3);
  EXPECT_EQ(beyond->playerKills, 0);
  EXPECT_EQ(world->score(), 30);
  // The blast ended the update: the parity stands.
  EXPECT_TRUE(world->checkBounds());
}

TEST_F(WorldTest, APickupPlacedUnderTheShipIsTakenInTheSameUpdate) {
  world->config.fragmentsInterval = 1;
  start();
  script({0.5, 0.5});
  update(1.0);
  ASSERT_EQ(world->items().size(), 1u);
  EXPECT_TRUE(world->items()[0]->used());
  ASSERT_EQ(world->ammos().size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(world->ammos()[i]->x(), 600);
    // Angles are compared modulo a full turn, so a shot at 315 degrees passes even if it is stored
    // as -45.
    EXPECT_NEAR(std::remainder(world->ammos()[i]->rotation() - i * pi / 4, 2 * pi), 0, 1e-6);
    EXPECT_EQ(world->ammos()[i]->lifetime, 0);  // they first move in the next update
  }
  update(0.001);
  EXPECT_TRUE(world->items().empty());
}

TEST_F(WorldTest, APickupUnderTheDeadShipWaitsForTheRespawn) {
  world->config.fragmentsInterval = 20;
  world->config.playerLives = 1;
  start();
  services.left = {1, 1};
  update(10);  // off to the corner
  services.left = {0, 0};
  update(10);  // the burst pickup appears at the centre
  ASSERT_EQ(world->items().size(), 1u);
  add(600, 400)->activate();
  services.left = {-1, -2.0 / 3};
  // This is the third update, hence a check frame, which the enemy needs to kill. Enemies are
  // handled before pickups, so the death ends the update with the pickup untouched.
  update(1.5);  // back onto it, and onto the enemy: the ship dies first
  ASSERT_TRUE(world->exitUpdatePlayer());
  services.left = {0, 0};
  for (int i = 0; i < 5; ++i) update();
  EXPECT_FALSE(world->items()[0]->used());
  wait(1.01);
  update();
  EXPECT_TRUE(world->items()[0]->used());
  EXPECT_EQ(world->ammos().size(), 8u);
}

TEST_F(WorldTest, EachBoostIntervalBringsTwoSpeedPickups) {
  world->config.boostsInterval = 1;
  start();
  script({0.1, 0.1, 0.9, 0.9});
  for (int i = 0; i < 3; ++i) update(0.25);
  EXPECT_TRUE(world->items().empty());
  // Four quarters make exactly 1: a pickup interval is due when reached, unlike the shot interval,
  // which must be exceeded.
  update(0.25);
  ASSERT_EQ(world->items().size(), 2u);
  // The first pair of scripted numbers places the first pickup, at 0.1 * 1200 = 120, and the
  // second pair the other, at 0.9 * 800 = 720.
  EXPECT_FLOAT_EQ(world->items()[0]->x(), 120);
  EXPECT_FLOAT_EQ(world->items()[1]->y(), 720);
}

TEST_F(WorldTest, AFlaggedEnemyIsRemovedAndTheOthersAreSteppedOnce) {
  start();
  auto* a = add(100, 100);
  auto* b = add(200, 100);
  a->flag();
  update();
  EXPECT_EQ(world->enemies().size(), 1u);
  EXPECT_EQ(world->enemies()[0], b);
  // Removing the first enemy moves this one to its index; the walk over the list must neither skip
  // it nor step it twice.
  EXPECT_EQ(b->updates, 1);
}

TEST_F(WorldTest, RemovalsLeaveTheOthersInOrderInTheListAndOnTheDisplay) {
  start();
  std::vector<Target*> all;
  for (int i = 0; i < 9; ++i) all.push_back(add(100 + 10 * i, 100));
  // The ship touches the last one: the update ends early, after the removals before it.
  all[8]->activate();
  world->player()->setPosition(all[8]->x(), all[8]->y());
  for (int i : {0, 3, 4, 7}) all[std::size_t(i)]->flag();
  update();
  const std::vector<Enemy*> left{all[1], all[2], all[5], all[6], all[8]};
  EXPECT_EQ(world->enemies(), left);
  EXPECT_TRUE(world->exitUpdatePlayer());
  // The old pointers are still read here, so removed enemies must be disposed and off the display
  // but not yet freed when the update returns.
  for (int i : {0, 3, 4, 7}) {
    EXPECT_TRUE(all[std::size_t(i)]->disposed());
    EXPECT_EQ(world->childIndex(all[std::size_t(i)]), -1);
  }
  // The rest keep their order among the world's children.
  for (std::size_t i = 1; i < left.size(); ++i)
    EXPECT_LT(world->childIndex(left[i - 1]), world->childIndex(left[i]));
  // The ship's death killed the ones left, in list order.
  for (Enemy* e : left) EXPECT_EQ(static_cast<Target*>(e)->otherKills, 1);
}

// The ship stands at 600. A box is relative to the trap and, when present, decides alone: at 609
// it spans 599 to 619 and kills, at 650 it spans 640 to 660 and the radius of 1000 is ignored.
// Without a box the distance must be less than the radius: 49 kills, 50 does not, and a radius of
// 0 never does.
TEST_F(WorldTest, TrapsKillByBoxElseByStrictRadius) {
  struct Case {
    std::optional<engine::Rect> box;
    int radius;
    float x;
    bool kills;
  } cases[] = {{engine::Rect{-10, -10, 20, 20}, 0, 609, true},
               {engine::Rect{-10, -10, 20, 20}, 0, 590, false},  // right edge outside
               {engine::Rect{-10, -10, 20, 20}, 1000, 650, false},
               {std::nullopt, 50, 649, true},
               {std::nullopt, 50, 650, false},
               {std::nullopt, 0, 600, false}};
  for (const Case& c : cases) {
    SetUp();
    start();
    auto* trap = world->addTrap(std::make_unique<TestTrap>(c.x, 400, c.box, c.radius));
    update();
    EXPECT_EQ(static_cast<TestTrap*>(trap)->updates, 1);
    EXPECT_EQ(world->exitUpdatePlayer(), c.kills) << c.x;
    TearDown();
  }
  SetUp();
}

TEST_F(WorldTest, TheCameraCoversAFifthOfTheWayEachUpdate) {
  start();
  update();
  // Target: -600 * 0.8 + 480 = 0 and -400 * 0.8 + 270 = -50.
  EXPECT_NEAR(world->x(), 0, 1e-4);
  EXPECT_NEAR(world->y(), -10, 1e-4);
  update();
  // From -10 there are 40 points left to -50, and a fifth of that is 8.
  EXPECT_NEAR(world->y(), -18, 1e-4);
}
