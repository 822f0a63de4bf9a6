// One world update on a check frame in a crowded arena: mixed enemy kinds, all awake, and shots
// flying out from the ship into the crowd. The same scenes run with the enemy grid and with the
// plain scan, one after the other in this process, so their ratio holds even while the machine's
// speed drifts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "WorldCrowd.hpp"
#include "arena/objects/PlayerAmmo.hpp"

using namespace zandrel::ombrisk;
using bench_world::worst;

namespace {

constexpr double frameTime = 1.0 / 60;
// Check frames timed per scene; the enemies stay clear of the ship for that long. Kills spend the
// shots and Splittys' fragments add to the crowd, so a scene is timed for a few frames only: its
// timed updates then meet about the crowd and the shots it was made with.
constexpr int updatesPerScene = 4;

struct Scene : bench_world::WorldCrowd {
  Scene(int enemies, int shots, bool grid, bool inward, unsigned seed) : WorldCrowd(seed, grid) {
    add(enemies);
    // Shots fly out from the ship, as fired ones do, and reach the crowd while timed; or they
    // fly inward and stay in the empty ring, so that every hit test misses and nothing dies.
    for (int i = 0; i < shots; ++i) {
      const double a = (unit() * 2 - 1) * std::numbers::pi, r = 50 + 240 * unit();
      world->addAmmo(std::make_unique<objects::PlayerAmmo>(services, 600 + std::cos(a) * r,
                                                           400 + std::sin(a) * r,
                                                           inward ? a + std::numbers::pi : a));
    }
    advance(1.0);  // every fade-in ends: the kinds move
  }
};

// A stream of scenes of one size, each timed for `updatesPerScene` check frames; the frame
// between two checks, the end of the frame and the next scene's making are not timed.
struct SceneStream {
  SceneStream(int enemies, int shots, bool grid, bool inward)
      : enemies(enemies), shots(shots), grid(grid), inward(inward) {}
  int enemies, shots;
  bool grid, inward;
  unsigned seed = 1;
  std::unique_ptr<Scene> scene;
  int used = updatesPerScene;
  double held = 0;            // enemies in the world at the start of the timed updates, summed
  double flying = 0;          // and shots
  std::vector<double> times;  // milliseconds of each timed update

  // One check frame, timed, and the frame after it; returns the check frame's milliseconds.
  double step() {
    if (used == updatesPerScene) {
      scene.reset();
      scene = std::make_unique<Scene>(enemies, shots, grid, inward, seed++);
      bench_world::settleHeap();
      used = 0;
    }
    held += double(scene->world->enemies().size());
    flying += double(scene->world->ammos().size());
    const auto start = std::chrono::steady_clock::now();
    scene->world->update(frameTime);  // a check frame
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    scene->world->update(frameTime);  // the frame between two checks
    scene->endFrame();
    ++used;
    return times.back();
  }
  // The crowd the timed updates met, on average (kills thin it, Splittys' fragments add to it).
  double enemiesMet() const { return times.empty() ? 0 : held / double(times.size()); }
  // The shots they met: spent ones are not replaced, so a scene's later updates meet few.
  double shotsMet() const { return times.empty() ? 0 : flying / double(times.size()); }
  double median() {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
  }
};

void WorldUpdate(benchmark::State& state, bool grid, bool inward) {
  SceneStream stream(int(state.range(0)), int(state.range(1)), grid, inward);
  for (auto _ : state) state.SetIterationTime(stream.step() / 1000);
  state.counters["enemies"] = stream.enemiesMet();
  state.counters["shots"] = stream.shotsMet();
}

// The 8,000 / 500 scenes against the 2,000 / 200 ones, one update of each in turn, so that both
// sides meet the same drift of the machine's speed; the ratio is that of the medians.
void WorldUpdateRatioOf(benchmark::State& state, bool inward) {
  SceneStream small(2000, 200, true, inward), large(8000, 500, true, inward);
  for (auto _ : state) {
    small.step();
    large.step();
  }
  state.counters["smallEnemies"] = small.enemiesMet();
  state.counters["largeEnemies"] = large.enemiesMet();
  state.counters["smallShots"] = small.shotsMet();
  state.counters["largeShots"] = large.shotsMet();
  const double smallMs = small.median(), largeMs = large.median();
  state.counters["smallMs"] = smallMs;
  state.counters["largeMs"] = largeMs;
  state.counters["ratio"] = smallMs > 0 ? largeMs / smallMs : 0;
}

void WorldUpdateRatio(benchmark::State& state) {
  WorldUpdateRatioOf(state, false);
}
// The same with the shots flying inward, so that they meet almost nobody: the update's own
// work, without the kills, whose work grows about fivefold in a crowd four times as dense.
void WorldUpdateRatioNoKills(benchmark::State& state) {
  WorldUpdateRatioOf(state, true);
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

void sizes(benchmark::internal::Benchmark* b) {
  b->Args({500, 50})->Args({2000, 200})->Args({8000, 500})->Unit(benchmark::kMicrosecond);
  b->UseManualTime();
  b->ComputeStatistics("max", worst);
}

}  // namespace

BENCHMARK(WorldUpdateGrid)->Apply(sizes);
BENCHMARK(WorldUpdateRatio)->Unit(benchmark::kMillisecond)->Iterations(800);
BENCHMARK(WorldUpdateRatioNoKills)->Unit(benchmark::kMillisecond)->Iterations(800);
BENCHMARK(WorldUpdatePlain)->Apply(sizes);
BENCHMARK(WorldUpdateGridNoKills)->Apply(sizes);
BENCHMARK(WorldUpdatePlainNoKills)->Apply(sizes);
