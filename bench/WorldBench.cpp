// One world update on a check frame in a crowded arena: mixed enemy kinds, all awake, and shots
// flying out from the ship into the crowd. Scenes of two sizes in turn give the growth from
// 2,000 / 200 to 8,000 / 500; the same scene stepped by the world and by a plain loop over plain
// arrays (bench/WorldReference.hpp) gives the cost of the pools, ids and events. One update of
// each side in turn, so that both meet the same drift of the machine's speed; ratios are those
// of the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "WorldCrowd.hpp"
#include "WorldReference.hpp"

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
    shoot(shots, inward);
    advance(1.0);  // every fade-in ends: the kinds move
  }
};

double millisecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A stream of scenes of one size, each timed for `updatesPerScene` check frames; the frame
// between two checks and the next scene's making are not timed. With `reference`, the plain
// loop steps a copy of each scene too, timed apart.
struct SceneStream {
  SceneStream(int enemies, int shots, bool grid, bool inward, bool reference = false)
      : enemies(enemies), shots(shots), grid(grid), inward(inward), reference(reference) {}
  int enemies, shots;
  bool grid, inward, reference;
  unsigned seed = 1;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<bench_world::Reference> plain;
  int used = updatesPerScene;
  double held = 0, flying = 0;  // enemies and shots met by the timed updates, summed
  std::vector<double> times, plainTimes;

  void step() {
    if (used == updatesPerScene) {
      scene = std::make_unique<Scene>(enemies, shots, grid, inward, seed++);
      if (reference) plain = std::make_unique<bench_world::Reference>(scene->world);
      used = 0;
    }
    held += double(scene->world.enemies().size());
    flying += double(scene->world.shots().size());
    const world::Input still;
    times.push_back(millisecondsOf([&] { scene->world.step(frameTime, still); }));
    scene->world.step(frameTime, still);  // the frame between two checks
    if (reference) {
      plainTimes.push_back(millisecondsOf([&] { plain->update(frameTime); }));
      plain->update(frameTime);
    }
    ++used;
  }
  double enemiesMet() const { return times.empty() ? 0 : held / double(times.size()); }
  double shotsMet() const { return times.empty() ? 0 : flying / double(times.size()); }
};

void WorldUpdate(benchmark::State& state, bool grid, bool inward) {
  SceneStream stream(int(state.range(0)), int(state.range(1)), grid, inward);
  for (auto _ : state) {
    stream.step();
    state.SetIterationTime(stream.times.back() / 1000);
  }
  state.counters["enemies"] = stream.enemiesMet();
  state.counters["shots"] = stream.shotsMet();
}

void WorldUpdateGrid(benchmark::State& state) {
  WorldUpdate(state, true, false);
}
void WorldUpdatePlainScan(benchmark::State& state) {
  WorldUpdate(state, false, false);
}

// 8,000 / 500 against 2,000 / 200.
void WorldUpdateRatio(benchmark::State& state) {
  SceneStream small(2000, 200, true, false), large(8000, 500, true, false);
  for (auto _ : state) {
    small.step();
    large.step();
  }
  const double smallMs = median(small.times), largeMs = median(large.times);
  state.counters["smallEnemies"] = small.enemiesMet();
  state.counters["largeEnemies"] = large.enemiesMet();
  state.counters["smallShots"] = small.shotsMet();
  state.counters["largeShots"] = large.shotsMet();
  state.counters["smallMs"] = smallMs;
  state.counters["largeMs"] = largeMs;
  state.counters["ratio"] = smallMs > 0 ? largeMs / smallMs : 0;
}

// The world against the plain loop on the same 8,000 / 500 scenes.
void WorldAgainstReference(benchmark::State& state) {
  SceneStream stream(int(state.range(0)), int(state.range(1)), true, false, true);
  for (auto _ : state) stream.step();
  const double worldMs = median(stream.times), plainMs = median(stream.plainTimes);
  state.counters["enemies"] = stream.enemiesMet();
  state.counters["shots"] = stream.shotsMet();
  state.counters["worldMs"] = worldMs;
  state.counters["referenceMs"] = plainMs;
  state.counters["ratio"] = plainMs > 0 ? worldMs / plainMs : 0;
}

// What the pools hold per live enemy, room to grow included, in a crowd of `range(0)`.
void WorldBytesPerEnemy(benchmark::State& state) {
  std::size_t bytes = 0, count = 0;
  for (auto _ : state) {
    Scene scene(int(state.range(0)), 0, true, false, 3);
    bytes = scene.world.enemies().bytes();
    count = scene.world.enemies().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["enemies"] = double(count);
  state.counters["bytesPerEnemy"] = count ? double(bytes) / double(count) : 0;
}

// The update in which an awake enemy on the ship kills it: every enemy in the arena is killed
// and bursts, and the ship goes down.
void DeathFrame(benchmark::State& state) {
  std::vector<double> times;
  unsigned seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    Scene scene(int(state.range(0)), 0, true, false, seed++);
    scene.world.addEnemy(world::Kind::Splitty, scene.world.ship().x, scene.world.ship().y);
    scene.advance(1.0);
    state.ResumeTiming();
    const world::Events& events = scene.world.step(frameTime, world::Input{});
    benchmark::DoNotOptimize(events.deaths);
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Args({500, 50})->Args({2000, 200})->Args({8000, 500})->Unit(benchmark::kMicrosecond);
  b->UseManualTime();
  b->ComputeStatistics("max", worst);
}

}  // namespace

BENCHMARK(WorldUpdateGrid)->Apply(sizes);
BENCHMARK(WorldUpdatePlainScan)->Apply(sizes);
BENCHMARK(WorldUpdateRatio)->Unit(benchmark::kMillisecond)->Iterations(800);
BENCHMARK(WorldAgainstReference)
    ->Args({8000, 500})
    ->Args({2000, 200})
    ->Iterations(800)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WorldBytesPerEnemy)->Arg(8000)->Iterations(3);
BENCHMARK(DeathFrame)->Arg(10000)->Iterations(20)->Unit(benchmark::kMillisecond);
