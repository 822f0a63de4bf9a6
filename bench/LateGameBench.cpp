// The late game: the world update of the frame in which the ship dies among thousands of enemies
// (every one of them bursts), the update that removes thousands of flagged enemies at once, the
// disposal of a crowded world, and the heap allocations of a kill once the pools have grown.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "WorldCrowd.hpp"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// Every heap allocation of the process is counted, so that a kill can be shown to make none.
// GCC takes the replaced operators for a mismatched pair of malloc and delete; they are a pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

using namespace zandrel::ombrisk;

namespace {

constexpr double frameTime = 1.0 / 60;

// Kills every enemy, the fragments that Splittys leave included.
void killAll(core::Mode& world) {
  for (std::size_t i = 0; i < world.enemies().size(); ++i) world.enemies()[i]->kill(false);
}

// `count` enemies of the seven seeded kinds, awake, clear of the ship.
struct Crowd : bench_world::WorldCrowd {
  explicit Crowd(int count, unsigned seed = 7) : WorldCrowd(seed) {
    add(count);
    advance(1.0);  // every fade-in ends
  }
};

double millisecondsSince(const timespec& from) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec - from.tv_sec) * 1e3 + double(now.tv_nsec - from.tv_nsec) / 1e6;
}

// The update in which an awake enemy on the ship kills it: every enemy in the arena is killed
// and bursts, and the ship goes down.
void DeathFrame(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto crowd = std::make_unique<Crowd>(count - 1);
    auto* ship = crowd->world->player();
    crowd->world->addEnemy(enemies::Staty::create(crowd->services, ship->x(), ship->y(), {}));
    crowd->advance(1.0);
    bench_world::settleHeap();
    state.ResumeTiming();
    crowd->world->update(frameTime);
    state.PauseTiming();
    if (!crowd->world->exitUpdatePlayer()) state.SkipWithError("the ship did not die");
    crowd.reset();
    state.ResumeTiming();
  }
  state.counters["enemies"] = count;
}

// Reads and writes a buffer larger than the machine's caches, so that what is timed next starts
// from main memory whatever the size of the crowd that was just built.
void evictCaches() {
  static std::vector<unsigned char> wide(std::size_t(96) << 20);
  for (std::size_t i = 0; i < wide.size(); i += 64)
    wide[i] = static_cast<unsigned char>(wide[i] + 1);
  benchmark::DoNotOptimize(wide.data());
  benchmark::ClobberMemory();
}

// The update that takes `count` flagged enemies out of the world at once. Its counters are the
// heap allocations of the update and the time of the end of that frame, which frees the first
// slice of them.
// `count` enemies of a crowd just built, every one killed and its kill fade over: all flagged,
// for the next update to take out.
std::unique_ptr<Crowd> flaggedCrowd(int count) {
  auto crowd = std::make_unique<Crowd>(count);
  killAll(*crowd->world);
  crowd->advance(0.6);
  bench_world::settleHeap();
  return crowd;
}

void RemoveFlaggedFrom(benchmark::State& state, bool cold) {
  const int count = int(state.range(0));
  long long made = 0;
  double freeing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto crowd = flaggedCrowd(count);
    if (cold) evictCaches();
    const long long before = allocations.load();
    state.ResumeTiming();
    crowd->world->update(frameTime);
    state.PauseTiming();
    made += allocations.load() - before;
    if (!crowd->world->enemies().empty()) state.SkipWithError("flagged enemies are left");
    // The end of the engine's frame frees a slice of the crowd; the next frames the rest.
    timespec end;
    clock_gettime(CLOCK_MONOTONIC, &end);
    crowd->root->context()->endFrame();
    freeing += millisecondsSince(end);
    crowd->endFrame();
    crowd.reset();
    state.ResumeTiming();
  }
  state.counters["enemies"] = count;
  state.counters["allocations"] = double(made) / double(state.iterations());
  state.counters["endOfFrameMs"] = freeing / double(state.iterations());
}

void RemoveFlagged(benchmark::State& state) {
  RemoveFlaggedFrom(state, false);
}
// The same from cold caches: a crowd of 8,000 fits in them when just built, one of 32,000 not.
void RemoveFlaggedCold(benchmark::State& state) {
  RemoveFlaggedFrom(state, true);
}

// The removal of 32,000 against that of 8,000, one of each in turn (each crowd just built), so
// that both sides meet the same drift of the machine's speed; the ratio is that of the medians,
// of enough rounds that one slow round moves neither.
void RemoveFlaggedRatio(benchmark::State& state) {
  std::vector<double> small, large;
  auto removal = [](int count) {
    auto crowd = flaggedCrowd(count);
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    crowd->world->update(frameTime);
    return millisecondsSince(start);
  };
  for (auto _ : state) {
    small.push_back(removal(8000));
    large.push_back(removal(32000));
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double smallMs = median(small), largeMs = median(large);
  state.counters["ms8000"] = smallMs;
  state.counters["ms32000"] = largeMs;
  state.counters["ratio"] = largeMs / smallMs;
}

// The same crowds with nobody flagged (the ship kept out of reach): the update's walk over the
// enemies alone, to set the removal's figures against.
void UpdateCrowd(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto crowd = std::make_unique<Crowd>(count);
    for (auto* enemy : crowd->world->enemies()) enemy->setPosition(-1e6f, -1e6f);
    bench_world::settleHeap();
    state.ResumeTiming();
    crowd->world->update(frameTime);
    state.PauseTiming();
    crowd.reset();
    state.ResumeTiming();
  }
  state.counters["enemies"] = count;
}

void DisposeWorldFrom(benchmark::State& state, bool cold) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto crowd = std::make_unique<Crowd>(count);
    bench_world::settleHeap();
    if (cold) evictCaches();
    state.ResumeTiming();
    crowd->world->dispose();
    state.PauseTiming();
    crowd.reset();
    state.ResumeTiming();
  }
  state.counters["enemies"] = count;
}

void DisposeWorld(benchmark::State& state) {
  DisposeWorldFrom(state, false);
}
void DisposeWorldCold(benchmark::State& state) {
  DisposeWorldFrom(state, true);
}

// Heap allocations per kill (burst and fade of the kill sequence), counted over 2,000 kills in a
// world whose pools have grown with an earlier crowd of the same size; and, beside them, those of
// spawning that second crowd, per enemy (its nodes and what they hold).
void KillAllocations(benchmark::State& state) {
  constexpr int count = 2000;
  long long made = 0, kills = 0, spawning = 0, spawned = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto crowd = std::make_unique<Crowd>(count);
    killAll(*crowd->world);
    crowd->advance(1.1);  // the bursts and fades are over
    crowd->world->update(frameTime);
    crowd->endFrame();
    crowd->layout.seed(11);
    const long long beforeSpawn = allocations.load();
    crowd->add(count);
    spawning += allocations.load() - beforeSpawn;
    spawned += count;
    crowd->advance(1.0);
    state.ResumeTiming();
    const auto& list = crowd->world->enemies();
    long long killed = 0;
    const long long before = allocations.load();
    // A Splitty's split makes four new enemies, which is not the kill's own cost.
    for (auto* enemy : list) {
      if (dynamic_cast<enemies::Splitty*>(enemy)) continue;
      enemy->kill(false);
      ++killed;
    }
    made += allocations.load() - before;
    kills += killed;
    state.PauseTiming();
    crowd.reset();
    state.ResumeTiming();
  }
  state.counters["allocationsPerKill"] = double(made) / double(kills);
  state.counters["allocationsPerSpawn"] = double(spawning) / double(spawned);
}

using bench_world::worst;

}  // namespace

BENCHMARK(DeathFrame)
    ->Arg(2500)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->ComputeStatistics("max", worst);
BENCHMARK(RemoveFlagged)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("max", worst);
BENCHMARK(RemoveFlaggedCold)
    ->Arg(8000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("max", worst);
BENCHMARK(RemoveFlaggedRatio)->Unit(benchmark::kMillisecond)->Iterations(25);
BENCHMARK(UpdateCrowd)
    ->Arg(8000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("max", worst);
BENCHMARK(DisposeWorld)
    ->Arg(8000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("max", worst);
BENCHMARK(DisposeWorldCold)
    ->Arg(8000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("max", worst);
BENCHMARK(KillAllocations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ComputeStatistics("max", worst);
