// One world update on a check frame in a crowded arena: mixed enemy kinds, all awake, and shots
// flying out from the ship into the crowd. The same scenes run with the enemy grid and with the
// plain scan, one after the other in this process, so their ratio holds even while the machine's
// speed drifts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "engine/DisplayObject.hpp"
#include "engine/Juggler.hpp"
#include "platform/Random.hpp"
#include "zandrel/ombrisk/core/Mode.hpp"
#include "zandrel/ombrisk/enemies/Bouncy.hpp"
#include "zandrel/ombrisk/enemies/Followy.hpp"
#include "zandrel/ombrisk/enemies/Lineary.hpp"
#include "zandrel/ombrisk/enemies/Rapidy.hpp"
#include "zandrel/ombrisk/enemies/Smarty.hpp"
#include "zandrel/ombrisk/enemies/Splitty.hpp"
#include "zandrel/ombrisk/enemies/Staty.hpp"
#include "zandrel/ombrisk/objects/PlayerAmmo.hpp"
#include "zandrel/ombrisk/players/Player.hpp"

using namespace zandrel::ombrisk;

namespace {

constexpr double frameTime = 1.0 / 60;
// Updates timed per scene; the enemies stay clear of the ship for that long.
constexpr int updatesPerScene = 16;

struct Scene {
  std::unique_ptr<engine::Sprite> root = std::make_unique<engine::Sprite>();
  core::Mode* world = nullptr;

  Scene(int enemies, int shots, bool grid, bool inward, unsigned seed) {
    platform::setRandom(std::make_unique<platform::SystemRandom>(seed));
    world = root->addChild(std::make_unique<core::Mode>());
    world->setBroadphase(grid);
    world->initialize();
    world->setScale(0.8f);
    world->start();
    std::mt19937 layout(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    using Factory = core::Seeder::Factory;
    static constexpr Factory kinds[] = {&enemies::Staty::create,   &enemies::Followy::create,
                                        &enemies::Lineary::create, &enemies::Rapidy::create,
                                        &enemies::Splitty::create, &enemies::Bouncy::create,
                                        &enemies::Smarty::create};
    for (int i = 0; i < enemies; ++i) {
      double x, y;
      do {  // outside a ring around the ship, so that nothing reaches it while timed
        x = unit(layout) * 1200;
        y = unit(layout) * 800;
      } while (std::hypot(x - 600, y - 400) < 300);
      world->addEnemy(kinds[i % 7](x, y, {}));
    }
    // Shots fly out from the ship, as fired ones do, and reach the crowd while timed; or they
    // fly inward and stay in the empty ring, so that every hit test misses and nothing dies.
    for (int i = 0; i < shots; ++i) {
      const double a = (unit(layout) * 2 - 1) * std::numbers::pi, r = 50 + 240 * unit(layout);
      world->addAmmo(std::make_unique<objects::PlayerAmmo>(
          600 + std::cos(a) * r, 400 + std::sin(a) * r, inward ? a + std::numbers::pi : a));
    }
    engine::juggler().advance(1.0);  // every fade-in ends: the kinds move
  }
  ~Scene() {
    root.reset();
    engine::flushReleases();
    engine::juggler().advance(10);
  }
};

void WorldUpdate(benchmark::State& state, bool grid, bool inward) {
  const int enemies = int(state.range(0)), shots = int(state.range(1));
  unsigned seed = 1;
  std::unique_ptr<Scene> scene;
  int used = updatesPerScene;
  double held = 0;  // enemies in the world at the start of the timed updates, summed
  long long timed = 0;
  for (auto _ : state) {
    if (used == updatesPerScene) {
      state.PauseTiming();
      scene.reset();
      scene = std::make_unique<Scene>(enemies, shots, grid, inward, seed++);
      used = 0;
      state.ResumeTiming();
    }
    held += double(scene->world->enemies().size());
    ++timed;
    scene->world->update(frameTime);  // a check frame
    state.PauseTiming();
    scene->world->update(frameTime);  // the frame between two checks
    engine::flushReleases();
    ++used;
    state.ResumeTiming();
  }
  // The crowd the timed updates met, on average (kills thin it, Splittys' fragments add to it).
  state.counters["enemies"] = timed ? held / double(timed) : 0;
  scene.reset();
  platform::setRandom(nullptr);
}

void WorldUpdateGrid(benchmark::State& state) {
  WorldUpdate(state, true, false);
}
void WorldUpdatePlain(benchmark::State& state) {
  WorldUpdate(state, false, false);
}
void WorldUpdateGridNoKills(benchmark::State& state) {
  WorldUpdate(state, true, true);
}
void WorldUpdatePlainNoKills(benchmark::State& state) {
  WorldUpdate(state, false, true);
}

double worst(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Args({500, 50})->Args({2000, 200})->Args({8000, 500})->Unit(benchmark::kMicrosecond);
  b->ComputeStatistics("max", worst);
}

}  // namespace

BENCHMARK(WorldUpdateGrid)->Apply(sizes);
BENCHMARK(WorldUpdatePlain)->Apply(sizes);
BENCHMARK(WorldUpdateGridNoKills)->Apply(sizes);
BENCHMARK(WorldUpdatePlainNoKills)->Apply(sizes);
