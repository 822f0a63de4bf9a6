// Seeder polls over the full Duzevivaz tables, the seven seeders in turn as the world polls them,
// at levels 0, 500 and 1000; and the construction of both modes with their tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "arena/core/Enemy.hpp"
#include "arena/core/PlainServices.hpp"
#include "arena/modes/Classic.hpp"
#include "arena/modes/Vovevazaruv.hpp"
#include "engine/DisplayObject.hpp"
#include "platform/Random.hpp"

using namespace zandrel::ombrisk;

namespace {

std::size_t created = 0;

// Counts what a firing would create, so that the poll itself is timed, not the enemies.
std::unique_ptr<core::Enemy> count(core::WorldServices&, double, double, std::span<const double>) {
  ++created;
  return nullptr;
}

void SeederPoll(benchmark::State& state) {
  const int level = int(state.range(0));
  core::PlainServices services(std::make_unique<platform::SystemRandom>(3));
  std::unique_ptr<modes::Classic> mode;
  core::Seeder* seeders[7] = {};
  const int score = level * 200;
  double time = 20;
  int kind = 0;
  for (auto _ : state) {
    // Play time stays under 20 s, so the level stays the score's; a fresh table keeps time
    // from going back.
    time += 1.0 / 60;
    if (time >= 19.9) {
      state.PauseTiming();
      mode = std::make_unique<modes::Classic>(services);
      auto& c = mode->config;
      core::Seeder* all[] = {&c.statys,   &c.followys, &c.linearys, &c.rapidys,
                             &c.splittys, &c.bouncys,  &c.smartys};
      std::copy(std::begin(all), std::end(all), seeders);
      time = 1.0 / 60;
      state.ResumeTiming();
    }
    auto batch = seeders[kind]->getPopulation(services, &count, score, time,
                                              engine::Rect{450, 250, 300, 300});
    benchmark::DoNotOptimize(batch);
    kind = (kind + 1) % 7;
  }
  state.counters["created/poll"] = benchmark::Counter(double(created) / double(state.iterations()));
  created = 0;
  mode.reset();
}

void DuzevivazTables(benchmark::State& state) {
  core::PlainServices services;
  for (auto _ : state) benchmark::DoNotOptimize(std::make_unique<modes::Classic>(services));
}

void VovevazaruvTables(benchmark::State& state) {
  core::PlainServices services;
  for (auto _ : state) benchmark::DoNotOptimize(std::make_unique<modes::Vovevazaruv>(services));
}

}  // namespace

BENCHMARK(SeederPoll)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kNanosecond);
BENCHMARK(DuzevivazTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(VovevazaruvTables)->Unit(benchmark::kMicrosecond);
