/*
 * Checks the enemy kinds one by one against a real world: their boxes, scores and bursts, the
 * fade-in before they become harmful, how each one moves, and how a Splitty falls apart. Movement
 * is mostly tested by waking an enemy and calling its update with a chosen time step, so the
 * expected positions follow from speed times time. Fades, hits, bombs and scores go through the
 * fixture's wait and update, which run the whole world. The expected numbers rest on an arena of
 * 1200 by 800 points with the ship at (600, 400), unless a test moves it. Angles grow clockwise,
 * as y points down.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "WorldFixture.hpp"
#include "arena/enemies/Bouncy.hpp"
#include "arena/enemies/Followy.hpp"
#include "arena/enemies/Lineary.hpp"
#include "arena/enemies/Rapidy.hpp"
#include "arena/enemies/Smarty.hpp"
#include "arena/enemies/Splitty.hpp"
#include "arena/enemies/SplittyParticle.hpp"
#include "arena/enemies/Staty.hpp"
#include "arena/objects/Bomb.hpp"
#include "arena/objects/PlayerAmmo.hpp"
#include "engine/Image.hpp"

using namespace world_test;
using namespace zandrel::ombrisk::enemies;
using zandrel::ombrisk::objects::PlayerAmmo;
constexpr double pi = std::numbers::pi;

namespace {

// A kind whose fade-in the test can end at once.
template <class Kind>
class Awake : public Kind {
 public:
  using Kind::Kind;
  // Skips the one-second fade-in, so a test can step the enemy directly without running the
  // world's clock. The this-> is needed because the base class depends on the template parameter,
  // and a bare _start() would not be looked up there.
  void wake() { this->_start(); }
};

using EnemyKinds = WorldFixture<>;

}  // namespace

// The eight enemies pile up in one world at the same spot. That does no harm, as burstsOf returns
// the bursts of the given enemy alone.
TEST_F(EnemyKinds, EachKindHasItsBoxImageOffsetScoreKillColourAndBurst) {
  struct Case {
    const char* name;
    zandrel::ombrisk::core::Seeder::Factory make;
    // Relative to the enemy's own position: at x = 300 a Staty's box still begins at -29.5, half
    // of its width of 59.
    engine::Rect box;
    // For most kinds this equals the corner of the box. Smarty and SplittyParticle differ, so box
    // and image have to be checked separately.
    float imageX, imageY;
    int score;
    unsigned colour;
    std::size_t burst;
  } cases[] = {
      {"Staty", &Staty::create, {-29.5f, -29.5f, 59, 59}, -29.5f, -29.5f, 1, 0xFF1467, 25},
      {"Followy", &Followy::create, {-29.5f, -47, 59, 94}, -29.5f, -47, 2, 0x00BD01, 25},
      {"Lineary", &Lineary::create, {-27.5f, -35, 55, 70}, -27.5f, -35, 2, 0xFF4B00, 25},
      {"Rapidy", &Rapidy::create, {-29.5f, -23, 59, 46}, -29.5f, -23, 3, 0xF8B300, 25},
      {"Splitty", &Splitty::create, {-23.5f, -22.5f, 47, 45}, -23.5f, -22.5f, 4, 0x541985, 25},
      {"Bouncy", &Bouncy::create, {-29.5f, -29.5f, 59, 59}, -29.5f, -29.5f, 5, 0xFF0000, 25},
      {"Smarty", &Smarty::create, {-19, -29.5f, 38, 59}, -29.5f, -47, 6, 0x17D3FF, 25},
      {"SplittyParticle",
       &SplittyParticle::create,
       {-25, -25, 50, 50},
       -11.5f,
       -11,
       1,
       0x541985,
       5},
  };
  start();
  for (const Case& c : cases) {
    Enemy* enemy = world->addEnemy(c.make(services, 300, 200, {}));
    EXPECT_EQ(enemy->x(), 300) << c.name;
    EXPECT_EQ(enemy->collisionBounds().x, c.box.x) << c.name;
    EXPECT_EQ(enemy->collisionBounds().y, c.box.y) << c.name;
    EXPECT_EQ(enemy->collisionBounds().width, c.box.width) << c.name;
    EXPECT_EQ(enemy->collisionBounds().height, c.box.height) << c.name;
    EXPECT_EQ(enemy->childAt(0)->x(), c.imageX) << c.name;
    EXPECT_EQ(enemy->childAt(0)->y(), c.imageY) << c.name;
    EXPECT_EQ(enemy->score(), c.score) << c.name;
    EXPECT_EQ(enemy->alpha(), 0) << c.name;  // fading in, harmless, killable
    EXPECT_FALSE(enemy->canHurt()) << c.name;
    EXPECT_TRUE(enemy->canBeKilled()) << c.name;
    enemy->kill(false);
    EXPECT_FALSE(enemy->canBeKilled()) << c.name;
    auto bursts = world->bursts().burstsOf(*enemy);
    ASSERT_EQ(bursts.size(), 1u) << c.name;
    EXPECT_EQ(bursts[0].size(), c.burst) << c.name;
    EXPECT_EQ(bursts[0][0].color, c.colour) << c.name;
  }
}

// The second kill restarts the fade, which lasts half a second. Killed at 0 and again at 0.25, the
// enemy is not yet flagged at 0.55, although the first fade would have ended at 0.5, but it is
// flagged at 0.8, past 0.25 + 0.5. The second kill bursts even though canBeKilled is already false
// by then.
TEST_F(EnemyKinds, ASecondKillBurstsAgainAndTheEnemyIsFlaggedWhenTheNewFadeEnds) {
  start();
  auto* staty = world->addEnemy(Staty::create(services, 100, 100, {}));
  staty->kill(true);
  wait(0.25);
  staty->kill(false);
  EXPECT_EQ(world->bursts().burstsOf(*staty).size(), 2u);
  wait(0.3);  // the first fade would have ended here
  EXPECT_FALSE(staty->disposeOnUpdate());
  wait(0.25);
  EXPECT_TRUE(staty->disposeOnUpdate());
}

TEST_F(EnemyKinds, TheWorldFadesAnEnemyInToAQuarterOverOneSecondAndThenWakesIt) {
  start();
  const std::size_t tweens = services.juggler().size();
  auto* staty = world->addEnemy(Staty::create(services, 100, 100, {}));
  // A crowd spawned at once costs the tween service nothing of its own.
  EXPECT_EQ(services.juggler().size(), tweens);
  wait(0.5);
  // Halfway through the fade: 0.5 x 0.25 = 0.125. On waking, alpha jumps from a quarter to 1
  // instead of climbing on.
  EXPECT_FLOAT_EQ(staty->alpha(), 0.125f);
  EXPECT_FALSE(staty->canHurt());
  // The checks at 0.99 s and 1.01 s enclose the moment of waking without depending on how the
  // steps add up to exactly one second.
  wait(0.49);
  EXPECT_FALSE(staty->canHurt());
  wait(0.02);
  EXPECT_TRUE(staty->canHurt());
  EXPECT_EQ(staty->alpha(), 1);
}

// The kill comes at 0.75 s, the fade-in would end at 1 s and the kill fade ends at 1.25 s. The
// check at 1.05 s falls between the last two, where waking a dead enemy would make it harmful
// again.
TEST_F(EnemyKinds, AnEnemyKilledWhileFadingInStaysHarmlessAfterTheFadeIn) {
  start();
  auto* staty = world->addEnemy(Staty::create(services, 100, 100, {}));
  wait(0.75);
  staty->kill(true);
  wait(0.3);  // the fade-in ends before the kill fade does
  EXPECT_FALSE(staty->canHurt());
  EXPECT_FALSE(staty->canBeKilled());
}

TEST_F(EnemyKinds, StatyCirclesFortyPointsAroundThePointBelowItsStart) {
  start();
  // addEnemy takes ownership and returns a plain Enemy pointer. The cast back is valid because the
  // object was made as this very Awake type on the next line.
  auto* staty = static_cast<Awake<Staty>*>(
      world->addEnemy(std::make_unique<Awake<Staty>>(services, 300, 200)));
  staty->update(*world, 1);  // still fading in: no move
  EXPECT_EQ(staty->x(), 300);
  staty->wake();
  const int steps = 2000;
  // 2000 steps add up to 2 pi seconds, so the angle advances half a radian per second. With a
  // radius of 40 around (300, 240), half a turn leads from y = 200 down to 280 and the other half
  // back up. The small step keeps the drift within 0.2.
  const double dt = 2 * pi / steps;  // half a turn
  for (int i = 0; i < steps; ++i) staty->update(*world, dt);
  EXPECT_NEAR(staty->x(), 300, 0.2);
  EXPECT_NEAR(staty->y(), 280, 0.2);
  for (int i = 0; i < steps; ++i) staty->update(*world, dt);
  EXPECT_NEAR(staty->x(), 300, 0.2);
  EXPECT_NEAR(staty->y(), 200, 0.2);
}

// A draw above 0.75 gives the first heading, above 0.5 the second, above 0.25 the third, and the
// rest the fourth. The bounds themselves belong to the lower band: 0.76 sends a Lineary to 0
// degrees, but 0.75 to 90. Bouncy uses the same bands turned by 45 degrees.
TEST_F(EnemyKinds, LinearyAndBouncyHeadingsComeFromOneDrawUnlessGiven) {
  struct Case {
    double draw;
    double lineary, bouncy;  // degrees
  } cases[] = {{0.76, 0, 45},   {0.75, 90, 135},  {0.51, 90, 135},
               {0.5, 180, 225}, {0.26, 180, 225}, {0.25, 270, 315}};
  start();
  for (const Case& c : cases) {
    // One value for each of the two enemies, in the order they are constructed.
    script({c.draw, c.draw});
    Lineary lineary(services, 0, 0, 0);  // 0 is not a heading: one is drawn
    Bouncy bouncy(services, 0, 0);
    // std::remainder folds the difference into -pi to pi, so 270 and -90 degrees count as the same
    // heading.
    EXPECT_NEAR(std::remainder(lineary.rotation() - c.lineary * pi / 180, 2 * pi), 0, 1e-6);
    EXPECT_NEAR(std::remainder(bouncy.rotation() - c.bouncy * pi / 180, 2 * pi), 0, 1e-6);
  }
  auto& random = script({});
  Lineary down(services, 0, 0, pi / 2);
  EXPECT_FLOAT_EQ(down.rotation(), float(pi / 2));
  EXPECT_EQ(random.drawn(), 0u);
}

TEST_F(EnemyKinds, LinearyTurnsBackOnlyWhenHeadingOutThroughABorder) {
  start();
  // The heading 1e-9 stands for flying right, since a plain 0 would make the constructor draw one.
  // At 150 points per second a step of 0.1 s covers 15.
  auto* a = static_cast<Awake<Lineary>*>(
      world->addEnemy(std::make_unique<Awake<Lineary>>(services, 1200, 400, 1e-9)));
  a->wake();
  a->update(*world, 0.1);
  EXPECT_FLOAT_EQ(a->x(), 1185);  // turned at x = W, then flew left
  a->update(*world, 0.1);
  EXPECT_FLOAT_EQ(a->x(), 1170);  // heading in: no second turn
  // Beyond the corner: it turns once on the axis it heads out along, then keeps coming in.
  auto* b = static_cast<Awake<Lineary>*>(
      world->addEnemy(std::make_unique<Awake<Lineary>>(services, 1300, -50, 1e-9)));
  b->wake();
  for (float x : {1285.f, 1270.f, 1255.f}) {
    b->update(*world, 0.1);
    EXPECT_FLOAT_EQ(b->x(), x);
    EXPECT_FLOAT_EQ(b->y(), -50);
  }
  // Flying along a border is not heading out through it.
  auto* c = static_cast<Awake<Lineary>*>(
      world->addEnemy(std::make_unique<Awake<Lineary>>(services, 0, 300, pi / 2)));
  c->wake();
  c->update(*world, 0.1);
  EXPECT_NEAR(c->x(), 0, 1e-3);
  EXPECT_NEAR(c->y(), 315, 1e-3);
}

// Flies 64 Linearys per case for 1200 steps, about 20 seconds or 3000 points, so those crossing
// the arena meet a border more than once.
TEST_F(EnemyKinds, LinearysNeverStayOutsideTheArena) {
  start();
  const double w = world->config.width, h = world->config.height;
  // Spawns on every border and inside it, on each axis heading.
  auto spawn = [&] {
    std::vector<Awake<Lineary>*> row;
    for (double t : {0.0, 0.37, 0.5, 1.0}) {
      for (double heading : {1e-9, pi / 2, pi, 3 * pi / 2}) {
        for (auto [x, y] : {std::pair{0.0, t * h}, {w, t * h}, {t * w, 0.0}, {t * w, h}}) {
          auto l = std::make_unique<Awake<Lineary>>(services, x, y, heading);
          l->wake();
          row.push_back(static_cast<Awake<Lineary>*>(world->addEnemy(std::move(l))));
        }
      }
    }
    return row;
  };
  // How far outside the arena; one flying along a border may drift off it by the float
  // heading's rounding only.
  auto outside = [&](const Lineary& l) {
    double x = l.x(), y = l.y();
    // The largest overshoot over the four borders, or 0 inside: x = 1202.5 in an arena 1200 wide
    // gives 2.5.
    double d = std::max({-x, x - w, -y, y - h, 0.0});
    return d < 1e-3 ? 0.0 : d;
  };
  struct Case {
    const char* name;
    bool jittered;
  } cases[] = {{"fixed 1/60 s", false}, {"jittered", true}};
  for (const Case& c : cases) {
    auto row = spawn();
    std::vector<double> before(row.size(), 0);
    std::vector<int> stepsOut(row.size(), 0);
    for (int step = 0; step < 1200; ++step) {
      // Repeatable jitter without a random source: the remainder runs from 0 to 99, so a step
      // lasts between 0.5 and 1.49 sixtieths of a second.
      double dt = c.jittered ? (0.5 + (step * 7919 % 100) / 100.0) / 60 : 1.0 / 60;
      for (std::size_t i = 0; i < row.size(); ++i) {
        row[i]->update(*world, dt);
        double d = outside(*row[i]);
        stepsOut[i] = d > 0 ? stepsOut[i] + 1 : 0;
        // Out by one step at most, and once out it heads straight back in.
        ASSERT_LE(d, 150 * 1.5 / 60) << c.name << " lineary " << i;
        // Being outside twice in a row is allowed as long as the distance shrinks. A Lineary that
        // turned on every update while outside would swing back out and fail here.
        if (before[i] > 0 && d > 0) {
          ASSERT_LT(d, before[i]) << c.name << " lineary " << i;
        }
        // With equal steps the way back is as long as the way out, so one update returns it. With
        // jitter a long step out, up to 3.7 points, can be followed by a short one of 1.25, which
        // takes more than one update to undo.
        if (!c.jittered) {
          ASSERT_LE(stepsOut[i], 1) << c.name << " lineary " << i;
        }
        before[i] = d;
      }
    }
  }
}

// Each turn adds 90 degrees and 50 points per second. From 315 degrees the first turn gives 45,
// which still points out through the right wall, so a second follows to 135 and the speed reaches
// 250. From 45 degrees one turn is enough, and the speed is 200.
TEST_F(EnemyKinds, BouncyTurnsClockwiseAndSpeedsUpOnceOrTwiceAtAWall) {
  start();
  struct Case {
    double degrees;
    int turns;
  } cases[] = {{315, 2}, {45, 1}};
  for (const Case& c : cases) {
    auto* b = static_cast<Awake<Bouncy>*>(world->addEnemy(
        std::make_unique<Awake<Bouncy>>(services, 1200, 400, c.degrees * pi / 180)));
    b->wake();
    for (int i = 0; i < 3; ++i) b->update(*world, 0.01);
    EXPECT_NEAR(b->rotation(), 3 * pi / 4, 1e-6) << c.degrees;
    EXPECT_EQ(b->speed(), 150 + 50 * c.turns) << c.degrees;
    EXPECT_LT(b->x(), 1200);
  }
}

// The dash runs at 300 points per second, 75 per step of 0.25 s. Quarters are exact in binary, so
// the sums hit one and two seconds exactly and the phase changes fall in the expected updates.
TEST_F(EnemyKinds, RapidyAimsForASecondThenDashesTwoAndNeverLeavesTheArena) {
  start();
  auto* r = static_cast<Awake<Rapidy>*>(
      world->addEnemy(std::make_unique<Awake<Rapidy>>(services, 300, 400)));
  r->update(*world, 5);  // fading in: its clock stands still
  r->wake();
  for (int i = 0; i < 3; ++i) r->update(*world, 0.25);
  EXPECT_FALSE(r->moving());
  EXPECT_EQ(r->x(), 300);
  r->update(*world, 0.25);  // the aim ends and the dash starts in the same update
  EXPECT_TRUE(r->moving());
  EXPECT_FLOAT_EQ(r->x(), 375);
  ship().setPosition(300, 100);  // the dash keeps its heading
  // Seven more steps after the one that began the dash: 300 + 8 x 75 = 900.
  for (int i = 0; i < 7; ++i) r->update(*world, 0.25);
  EXPECT_FLOAT_EQ(r->x(), 900);
  EXPECT_FLOAT_EQ(r->y(), 400);
  r->update(*world, 0.25);  // two seconds of dash: aiming again, toward the moved ship
  EXPECT_FALSE(r->moving());
  EXPECT_FLOAT_EQ(r->x(), 900);
  EXPECT_NEAR(r->rotation(), std::atan2(-300, -600), 1e-6);

  // A dash into the wall halts at its edge.
  auto* w = static_cast<Awake<Rapidy>*>(
      world->addEnemy(std::make_unique<Awake<Rapidy>>(services, 1150, 400)));
  ship().setPosition(1199, 400);
  w->wake();
  w->update(*world, 1);
  ASSERT_TRUE(w->moving());  // one step of 300 would leave: refused
  EXPECT_EQ(w->x(), 1150);
  // A step is taken whole or not at all, never shortened to touch the border: 1150 + 30 = 1180
  // fits, while the next would reach 1210 and is refused.
  w->update(*world, 0.1);
  EXPECT_FLOAT_EQ(w->x(), 1180);
  w->update(*world, 0.1);
  EXPECT_FLOAT_EQ(w->x(), 1180);
}

// The ship is straight below, so the heading d is 90 degrees. A dodge of 4 points goes along d +
// 45 when d minus the shot's heading is positive and along d - 45 otherwise, followed by 4 points
// away from the ship. For a shot heading pi, 90 - 180 is negative, so the first part goes along 45
// degrees. The limit is strict: at 199 points it dodges, at exactly 200 it moves 0.8 toward the
// ship.
TEST_F(EnemyKinds, SmartyDodgesTheFirstShotCloserThanTwoHundredPoints) {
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
    // Each case gets a fresh world, so that shots left from the previous one cannot trigger a
    // dodge.
    SetUp();
    start();
    world->addAmmo(
        std::make_unique<PlayerAmmo>(services, 2000, 2000, 0));  // far away, first in the list
    world->addAmmo(std::make_unique<PlayerAmmo>(services, c.shotX, 100, c.shotHeading));
    auto* s = static_cast<Awake<Smarty>*>(
        world->addEnemy(std::make_unique<Awake<Smarty>>(services, 600, 100)));
    s->wake();
    s->update(*world, 0.01);
    EXPECT_NEAR(s->x(), 600 + c.dx, 1e-3) << c.shotX;
    EXPECT_NEAR(s->y(), 100 + c.dy, 1e-3) << c.shotX;
    TearDown();
  }
  // The framework calls TearDown once more after the body, and this gives it a world to take down.
  SetUp();
}

TEST_F(EnemyKinds, SmartyFadingInDoesNotMoveButTurnsAndIsKeptInTheArena) {
  start();
  world->addAmmo(std::make_unique<PlayerAmmo>(services, -40, -40, 0));
  auto* s = world->addEnemy(Smarty::create(services, -50, 900, {}));
  s->update(*world, 0.5);
  EXPECT_EQ(s->x(), 0);
  EXPECT_EQ(s->y(), 800);
  // The heading is taken before the position is clamped, from (-50, 900) rather than from (0,
  // 800).
  EXPECT_NEAR(s->rotation(), std::atan2(400 - 900, 600 + 50), 1e-6);
}

TEST_F(EnemyKinds, FollowyAndFragmentsChaseTheShip) {
  start();
  auto* f = static_cast<Awake<Followy>*>(
      world->addEnemy(std::make_unique<Awake<Followy>>(services, 600, 100)));
  f->update(*world, 0.1);  // fading in: turns only
  EXPECT_FLOAT_EQ(f->rotation(), float(pi / 2));
  EXPECT_EQ(f->y(), 100);
  f->wake();
  f->update(*world, 0.1);
  // 15 points in 0.1 s, while the fragment below covers 25 in the same time.
  EXPECT_FLOAT_EQ(f->y(), 115);
  auto* p = static_cast<Awake<SplittyParticle>*>(
      world->addEnemy(std::make_unique<Awake<SplittyParticle>>(services, 100, 400)));
  p->wake();
  p->update(*world, 0.1);
  EXPECT_FLOAT_EQ(p->x(), 125);
}

// The fragments appear 40 points off the Splitty's centre on both axes. The first one's box spans
// x 935 to 985 and y 335 to 385 and so holds the shot at (980, 380); the other three lie clear of
// it. The Splitty stays at index 0 while it fades, which puts the fragments at 1 to 4. Each kill
// scores ten times the enemy's own score: 4 and 1 give 40 + 10.
TEST_F(EnemyKinds, ASplittyShotSplitsAndTheSameShotCanKillAFragment) {
  start();
  update();  // the next update is no check frame
  update();
  auto* splitty = world->addEnemy(Splitty::create(services, 1000, 400, {}));
  world->addAmmo(std::make_unique<PlayerAmmo>(services, 970, 380, 0));
  update(0.01);  // the shot steps to (980, 380): in the Splitty and in its first fragment
  ASSERT_EQ(world->enemies().size(), 5u);
  const float expected[4][2] = {{960, 360}, {1040, 360}, {960, 440}, {1040, 440}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(world->enemies()[i + 1]->x(), expected[i][0]);
    EXPECT_EQ(world->enemies()[i + 1]->y(), expected[i][1]);
  }
  EXPECT_FALSE(splitty->canBeKilled());
  EXPECT_FALSE(world->enemies()[1]->canBeKilled());
  EXPECT_TRUE(world->enemies()[2]->canBeKilled());
  EXPECT_EQ(world->score(), 40 + 10);
}

TEST_F(EnemyKinds, ASeededSplittyShotBeforeItsFirstUpdateSplitsAllTheSame) {
  world->config.ignorePlayerSecureSpace = true;
  world->config.splittys.addPopulation(0, 1, 1, 1000, 400, 0, 0, 0);
  start();
  // Four updates bring the world to just before the poll. The fifth then both spawns the Splitty
  // and tests it against the shot, before it has had an update of its own.
  for (int i = 0; i < 4; ++i) update(0.01);  // the Splitty seeder is polled in the fifth
  world->addAmmo(std::make_unique<PlayerAmmo>(services, 970, 380, 0));
  update(0.01);
  ASSERT_EQ(world->enemies().size(), 5u);
  EXPECT_EQ(world->score(), 50);
}

TEST_F(EnemyKinds, ABlastKillsTheSplittyAndTheFragmentsWithinItsRadius) {
  world->config.bombsInterval = 1;
  start();
  world->addEnemy(Splitty::create(services, 1080, 400, {}));
  // Set right before the update that drops the bomb, so that these two draws place it: half of
  // 1200 and half of 800 give (600, 400).
  script({0.5, 0.5});  // the bomb lands under the ship
  update(1);
  ASSERT_EQ(world->enemies().size(), 5u);
  // Fragments at x = 1040 lie 442 points away, those at 1120 lie 522 points away.
  const bool killed[4] = {true, false, true, false};
  // A fragment that was killed can no longer be killed, hence the comparison for inequality.
  for (int i = 0; i < 4; ++i) EXPECT_NE(world->enemies()[i + 1]->canBeKilled(), killed[i]) << i;
  EXPECT_EQ(world->score(), 40 + 2 * 10);
}

// The second enemy sits on the ship and is active at once, so the next update brings the ship's
// death. That death kills the Splitty too, but the count stays at the two enemies added here,
// whereas a split would have made it six.
TEST_F(EnemyKinds, ASplittyKilledByTheShipsDeathLeavesNoFragments) {
  start();
  world->addEnemy(Splitty::create(services, 100, 100, {}));
  add(600, 400)->activate();
  update();
  ASSERT_TRUE(world->exitUpdatePlayer());
  EXPECT_EQ(world->enemies().size(), 2u);
  EXPECT_FALSE(world->enemies()[0]->canBeKilled());
}
