// A world with no tables, filled with a crowd of the seven seeded kinds, all awake, and shots
// flying from the ship: what the world benchmarks time their updates on.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "world/World.hpp"

namespace bench_world {

struct WorldCrowd {
  world::World world;
  // Where the crowd stands; the game's own draws come from the world's source.
  std::mt19937 layout;

  // An empty world whose game draws and layout both start from `seed`.
  explicit WorldCrowd(unsigned seed, bool grid = true)
      : world(world::ModeConfig{}, seed), layout(seed) {
    world.setBroadphase(grid);
  }

  double unit() { return std::uniform_real_distribution<double>(0, 1)(layout); }

  // `count` enemies, the seven kinds in turn, anywhere in the arena but the ring of 300 points
  // around the ship, so that none reaches it soon.
  void add(int count) {
    const world::Ship& ship = world.ship();
    for (int i = 0; i < count; ++i) {
      double x, y;
      do {
        x = unit() * world.config().width;
        y = unit() * world.config().height;
      } while (std::hypot(x - ship.x, y - ship.y) < 300);
      world.addEnemy(world::Kind(i % 7), x, y);
    }
  }
  // Shots around the ship flying out into the crowd (or inward, to meet nobody).
  void shoot(int count, bool inward = false) {
    for (int i = 0; i < count; ++i) {
      const double a = (unit() * 2 - 1) * std::numbers::pi, r = 50 + 240 * unit();
      world.addShot(600 + std::cos(a) * r, 400 + std::sin(a) * r,
                    inward ? a + std::numbers::pi : a);
    }
  }
  // Lets `seconds` pass while paused: 1 s ends every fade-in, so the kinds move.
  void advance(double seconds) {
    world::Input paused;
    paused.paused = true;
    world.step(seconds, paused);
  }
};

inline double worst(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace bench_world
