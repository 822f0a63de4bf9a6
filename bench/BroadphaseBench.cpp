// The two enemy look-ups of a crowded arena, 5,000 enemies: 300 shot points tested against every
// hit box, and one bomb's 500-point blast, each by the plain scan and through the grid (its
// build included, as every check frame pays it). Both sides run in this process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "arena/core/Broadphase.hpp"
#include "arena/core/Enemy.hpp"
#include "arena/core/PlainServices.hpp"
#include "engine/DisplayObject.hpp"
#include "engine/Juggler.hpp"

using zandrel::ombrisk::core::Broadphase;
using zandrel::ombrisk::core::Enemy;

namespace {

// An enemy with the box of an average kind.
class Box : public Enemy {
 public:
  Box(zandrel::ombrisk::core::WorldServices& services, double x, double y, float w, float h)
      : Enemy(services, x, y) {
    _collisionBounds = {-w / 2, -h / 2, w, h};
  }
};

struct Crowd {
  zandrel::ombrisk::core::PlainServices services;
  std::vector<std::unique_ptr<Enemy>> owned;
  std::vector<Enemy*> enemies;
  std::vector<std::pair<double, double>> shots;

  Crowd(int count, int shotCount) {
    std::mt19937 layout(42);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
      owned.push_back(std::make_unique<Box>(services, unit(layout) * 1200, unit(layout) * 800,
                                            float(38 + 21 * (i % 2)),
                                            float(45 + 49 * (i % 3 == 0))));
      enemies.push_back(owned.back().get());
    }
    for (int i = 0; i < shotCount; ++i)
      shots.emplace_back(unit(layout) * 1400 - 100, unit(layout) * 1000 - 100);
  }
};

bool inBox(const Enemy& e, double px, double py) {
  const auto& b = e.collisionBounds();
  const double left = double(e.x()) + b.x, top = double(e.y()) + b.y;
  return left <= px && px < left + b.width && top <= py && py < top + b.height;
}

const Crowd& crowd() {
  static const Crowd c(5000, 300);
  return c;
}

void ShotHitsPlain(benchmark::State& state) {
  const Crowd& c = crowd();
  for (auto _ : state) {
    std::size_t hits = 0;
    for (const auto& [px, py] : c.shots) {
      for (const Enemy* e : c.enemies) hits += e->canBeKilled() && inBox(*e, px, py);
    }
    benchmark::DoNotOptimize(hits);
  }
}

void ShotHitsGrid(benchmark::State& state) {
  const Crowd& c = crowd();
  Broadphase grid;
  for (auto _ : state) {
    grid.build(c.enemies);
    std::size_t hits = 0;
    for (const auto& [px, py] : c.shots) {
      grid.forEachBoxAt(px, py, [&](std::uint32_t j) { hits += c.enemies[j]->canBeKilled(); });
    }
    benchmark::DoNotOptimize(hits);
  }
}

void BlastPlain(benchmark::State& state) {
  const Crowd& c = crowd();
  for (auto _ : state) {
    std::size_t hits = 0;
    for (const Enemy* e : c.enemies) {
      hits += e->canBeKilled() && std::hypot(double(e->x()) - 300, double(e->y()) - 200) <= 500;
    }
    benchmark::DoNotOptimize(hits);
  }
}

// The blast reuses the grid that the check frame's shot pass has built.
void BlastGrid(benchmark::State& state) {
  const Crowd& c = crowd();
  Broadphase grid;
  grid.build(c.enemies);
  std::vector<std::uint8_t> marks;
  for (auto _ : state) {
    grid.markCentresNear(300, 200, 500, marks);
    std::size_t hits = 0;
    for (std::size_t j = 0; j < grid.size(); ++j) {
      const Enemy* e = c.enemies[j];
      hits += marks[j] && e->canBeKilled() &&
              std::hypot(double(e->x()) - 300, double(e->y()) - 200) <= 500;
    }
    benchmark::DoNotOptimize(hits);
  }
}

}  // namespace

BENCHMARK(ShotHitsPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShotHitsGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlastPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlastGrid)->Unit(benchmark::kMicrosecond);
