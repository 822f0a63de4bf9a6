/*
 * Plays one game in two implementations at once and demands identical state after every frame.
 * Match owns both worlds, seeds them alike and derives one input per frame from the plain-data
 * world, which it hands to both. Its frame method advances them by the same step, and compare then
 * checks them field by field, without tolerance. playBoth repeats this until the game ends, the
 * frame limit is reached or a check fails, so the first difference is the one reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "arena/core/Enemy.hpp"
#include "arena/core/Item.hpp"
#include "arena/core/Mode.hpp"
#include "arena/core/PlainServices.hpp"
#include "arena/modes/Classic.hpp"
#include "arena/modes/Vovevazaruv.hpp"
#include "arena/objects/Bomb.hpp"
#include "arena/objects/PlayerAmmo.hpp"
#include "arena/players/Player.hpp"
#include "engine/Context.hpp"
#include "engine/Stage.hpp"
#include "platform/Random.hpp"
#include "world/Modes.hpp"
#include "world/World.hpp"

namespace {

using zandrel::ombrisk::core::Mode;
using zandrel::ombrisk::core::PlainServices;

// Indexed by the kind number used in the plain world's kill events, so the order must follow that
// numbering. The empty name marks a kind that has no counter and is skipped.
const char* const counterOf[] = {"statys",   "followys", "linearys", "rapidys",
                                 "splittys", "bouncys",  "smartys",  ""};

// The same game played by the display-tree world and by the plain-data world, frame by frame,
// with sticks that chase the nearest enemy and keep away from the crowd; after every frame both
// must stand exactly alike.
struct Match {
  // Both worlds draw from the same seed, so they stay alike only while they draw equally often and
  // in the same order. The steering dice have their own generator, which leaves those draws
  // untouched.
  Match(bool duzevivaz, std::uint64_t seed, int lives = 0)
      : services(std::make_unique<platform::SystemRandom>(seed)),
        plain(duzevivaz ? world::duzevivaz() : world::vovevazaruv(), seed, 0),
        dice(seed + 1) {
    root = std::make_unique<engine::Stage>();
    std::unique_ptr<Mode> made;
    if (duzevivaz) {
      made = std::make_unique<zandrel::ombrisk::modes::Classic>(services);
    } else {
      made = std::make_unique<zandrel::ombrisk::modes::Vovevazaruv>(services);
    }
    old = root->addChild(std::move(made));
    if (lives > 0) {
      old->config.playerLives = lives;
      plain.settings().playerLives = lives;
      // Changing the settings alone would leave a world already built with the former number of
      // lives, so it is built anew from the changed config with the same seed.
      plain = world::World(plain.config(), seed, 0);
    }
    old->initialize();
    old->setScale(0.8f);
    old->start();
    // Only a flag is set. The world stays in the tree, so the pointer remains valid for the rest
    // of the match.
    hook = old->onGameOver().connect([this](int) { oldOver = true; });
  }

  // The sticks in recorded steps of 1/127.
  static double q(double v) { return std::round(std::clamp(v, -1.0, 1.0) * 127) / 127; }

  // Looks at the plain world alone and makes one input for both. If each side steered by its own
  // state, a small difference would feed back into the sticks and hide where it began.
  void steer() {
    const auto& e = plain.enemies();
    const world::Ship& ship = plain.ship();
    double ax = 0, ay = 0, best = 1e18, tx = 0, ty = 0;
    for (std::size_t i = 0; i < e.size(); ++i) {
      const double dx = ship.x - e.x[i], dy = ship.y - e.y[i];
      const double d = std::hypot(dx, dy);
      // The push away from an enemy fades with distance: weight 2 at 100, 1 at 200, none from 300
      // on. The check for d > 0 avoids dividing by zero when ship and enemy share a point.
      if (d < 300 && d > 0) ax += 3 * dx / d * (300 - d) / 300, ay += 3 * dy / d * (300 - d) / 300;
      if (e.canBeKilled(i) && d < best) best = d, tx = -dx, ty = -dy;
    }
    // Toward the nearest bomb or pickup.
    double near = 1e18, px = 0, py = 0;
    // Keeps a unit vector to the nearest object seen so far. Its weight of 1 means that one enemy
    // closer than 200 outweighs it.
    auto toward = [&](double x, double y) {
      const double d = std::hypot(x - ship.x, y - ship.y);
      if (d < near && d > 0) near = d, px = (x - ship.x) / d, py = (y - ship.y) / d;
    };
    for (std::size_t i = 0; i < plain.bombs().size(); ++i) {
      if (!plain.bombs().exploded(i)) toward(plain.bombs().x[i], plain.bombs().y[i]);
    }
    for (std::size_t i = 0; i < plain.pickups().size(); ++i) {
      toward(plain.pickups().x[i], plain.pickups().y[i]);
    }
    ax += px, ay += py;
    // Half of every 40 seconds without shooting, so that crowds gather.
    if (std::fmod(plain.totalTime(), 40) > 20) tx = ty = 0;
    std::uniform_real_distribution<double> u(-1, 1);
    // Noise of up to 0.3 plus a pull to the middle, which reaches 0.5 at the edge of the field and
    // keeps the ship from settling in a corner.
    ax += 0.3 * u(dice) + (600 - ship.x) / 1200;
    ay += 0.3 * u(dice) + (400 - ship.y) / 800;
    input.left = {q(ax), q(ay)};
    const double n = std::hypot(tx, ty);
    // A length of zero means that there is no target or that shooting is off for now; the stick is
    // then left at rest instead of dividing by zero.
    input.right = n > 0 ? world::Stick{q(tx / n), q(ty / n)} : world::Stick{};
    // Now and then a paused stretch.
    input.paused = pausedFor > 0;
    if (pausedFor > 0) --pausedFor;
    // The draw runs from -1 to 1, so this happens about once in 2000 frames. The pause begins with
    // the next frame, as the flag for this one is already set.
    if (u(dice) > 0.999) pausedFor = 30;
  }

  // The tree world needs its timers and tweens moved on before its update and its releases flushed
  // after it, while the plain world does a whole frame in one step. Both get the same seconds and
  // the same input.
  void frame(double seconds) {
    steer();
    services.left = {input.left.x, input.left.y};
    services.right = {input.right.x, input.right.y};
    now += seconds * 1000;
    services.timers().fireDue(now);
    services.juggler().advance(seconds);
    if (old) {
      old->setPaused(input.paused);
      // Once the game is over the tree world is no longer updated, though its timers and tweens
      // still run.
      if (!oldOver) old->update(seconds);
    }
    root->context()->flushReleases();
    const world::Events& events = plain.step(seconds, input);
    for (std::size_t k = 0; k < world::kindCount; ++k) {
      // The events cover one step while the services keep running totals, so they are summed here.
      // Adding zero also creates the key, which lets compare check counters that have not moved
      // yet.
      if (*counterOf[k]) kills[counterOf[k]] += events.kills[k];
    }
    deaths += events.deaths;
  }

  // Both worlds stand alike; `where` names the frame.
  void compare(const std::string& where) {
    // A fatal failure leaves only this method, so the caller has to ask for it. On the frame that
    // ends the game just the end itself is compared.
    ASSERT_EQ(oldOver, plain.ended()) << where;
    if (oldOver) return;
    ASSERT_EQ(old->score(), plain.score()) << where;
    ASSERT_EQ(old->totalTime(), plain.totalTime()) << where;
    ASSERT_EQ(old->exitUpdatePlayer(), plain.ship().down) << where;
    ASSERT_EQ(old->player()->x(), plain.ship().x) << where;
    ASSERT_EQ(old->player()->y(), plain.ship().y) << where;
    ASSERT_EQ(old->player()->rotation(), plain.ship().rotation) << where;
    ASSERT_EQ(old->player()->lives, plain.ship().lives) << where;
    const auto& e = plain.enemies();
    ASSERT_EQ(old->enemies().size(), e.size()) << where;
    for (std::size_t i = 0; i < e.size(); ++i) {
      const auto& o = *old->enemies()[i];
      // Exact equality is meant, also for fractions: a tiny difference in a position can later
      // decide a hit and part the two games.
      ASSERT_EQ(o.x(), e.x[i]) << where << " enemy " << i;
      ASSERT_EQ(o.y(), e.y[i]) << where << " enemy " << i;
      ASSERT_EQ(o.rotation(), e.rotation[i]) << where << " enemy " << i;
      ASSERT_EQ(o.canHurt(), e.canHurt(i)) << where << " enemy " << i;
      ASSERT_EQ(o.canBeKilled(), e.canBeKilled(i)) << where << " enemy " << i;
      ASSERT_EQ(o.disposeOnUpdate(), e.disposeOnUpdate(i)) << where << " enemy " << i;
      ASSERT_EQ(o.alpha(), e.alpha[i]) << where << " enemy " << i;
      // The tree world fades an enemy's image through its first child; an enemy without children
      // counts as fully opaque.
      ASSERT_EQ(o.numChildren() ? o.childAt(0)->alpha() : 1.f, e.imageAlpha[i])
          << where << " enemy " << i;
    }
    const auto& s = plain.shots();
    ASSERT_EQ(old->ammos().size(), s.size()) << where;
    for (std::size_t i = 0; i < s.size(); ++i) {
      ASSERT_EQ(old->ammos()[i]->x(), s.x[i]) << where << " shot " << i;
      ASSERT_EQ(old->ammos()[i]->y(), s.y[i]) << where << " shot " << i;
      ASSERT_EQ(old->ammos()[i]->lifetime, s.lifetime[i]) << where << " shot " << i;
    }
    ASSERT_EQ(old->bombs().size(), plain.bombs().size()) << where;
    for (std::size_t i = 0; i < plain.bombs().size(); ++i) {
      ASSERT_EQ(old->bombs()[i]->x(), plain.bombs().x[i]) << where;
      ASSERT_EQ(old->bombs()[i]->exploded(), plain.bombs().exploded(i)) << where;
    }
    ASSERT_EQ(old->items().size(), plain.pickups().size()) << where;
    ASSERT_EQ(old->config.weapons, plain.config().weapons) << where;
    for (const auto& [key, count] : kills) {
      ASSERT_EQ(services.counters[key], count) << where << " " << key;
    }
    ASSERT_EQ(services.counters["deaths"], deaths) << where;
  }

  // Declared before the root, so it is destroyed after the world that holds a reference to it.
  PlainServices services;
  std::unique_ptr<engine::Sprite> root;
  Mode* old = nullptr;
  bool oldOver = false;
  platform::Connection hook;
  world::World plain;
  world::Input input;
  std::mt19937_64 dice;
  int pausedFor = 0;
  double now = 0;
  std::map<std::string, long long> kills;
  long long deaths = 0;
};

// Stops at the first frame that differs, because later differences would only follow from it. The
// largest crowd and the other totals are printed to show how much play the run covered.
void playBoth(bool duzevivaz, std::uint64_t seed, int frames, double seconds, int lives = 0) {
  Match match(duzevivaz, seed, lives);
  std::size_t crowd = 0;
  int f = 0;
  for (; f < frames && !match.plain.ended(); ++f) {
    match.frame(seconds);
    match.compare("seed " + std::to_string(seed) + " frame " + std::to_string(f));
    if (testing::Test::HasFatalFailure()) return;
    crowd = std::max(crowd, match.plain.enemies().size());
  }
  std::printf("seed %llu: %d frames, %d points, %lld deaths, %zu enemies at most\n",
              (unsigned long long)seed, f, match.plain.score(), match.deaths, crowd);
}

}  // namespace

TEST(WorldMatch, DuzevivazGamesComeOutAlikeFrameByFrame) {
  for (std::uint64_t seed : {1u, 24u, 42u}) {
    // 54000 frames of 1/60 s allow up to 15 minutes of play per seed.
    playBoth(true, seed, 60 * 900, 1.0 / 60);
    if (HasFatalFailure()) return;
  }
}

TEST(WorldMatch, VovevazaruvGamesComeOutAlikeFrameByFrame) {
  for (std::uint64_t seed : {3u, 24u}) {
    playBoth(false, seed, 60 * 900, 1.0 / 60);
    if (HasFatalFailure()) return;
  }
}

TEST(WorldMatch, UnevenFrameStepsComeOutAlike) {
  // A step that is no neat fraction of a second makes delays and lifetimes run out at uneven
  // points within a frame. 6000 frames of it cover about 202 s.
  playBoth(true, 7, 30 * 200, 0.0337);
}

// Many lives and long stretches without shooting: crowds of hundreds, shots by the dozen, bombs
// among them, and the deaths of whole crowds.
TEST(WorldMatch, CrowdedLongGamesComeOutAlike) {
  // 100000 lives exceed the 90000 frames played, so the game runs the full 25 minutes instead of
  // ending with the lives.
  playBoth(true, 11, 60 * 1500, 1.0 / 60, 100000);
  if (HasFatalFailure()) return;
  playBoth(false, 12, 60 * 1200, 1.0 / 60, 100000);
}
