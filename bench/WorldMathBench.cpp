// The world's own sin, cos and atan2 against the C library's, on the arguments an 8,000 / 500
// update meets: the heading from every enemy to the ship and its cosine and sine (the chasers
// work them out every update), and the cosine and sine of every shot's heading. Both sides run
// in turn in this process, so that their ratio holds while the machine's speed drifts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "WorldCrowd.hpp"
#include "world/Math.hpp"

namespace {

struct UpdateArguments {
  std::vector<double> dy, dx, shotHeadings;
};

UpdateArguments argumentsOfAnUpdate(int enemies, int shots) {
  bench_world::WorldCrowd crowd(1);
  crowd.add(enemies);
  UpdateArguments a;
  const double shipX = crowd.world.ship().x, shipY = crowd.world.ship().y;
  const world::EnemyPool& crowded = crowd.world.enemies();
  for (std::size_t i = 0; i < crowded.size(); ++i) {
    a.dy.push_back(shipY - crowded.y[i]);
    a.dx.push_back(shipX - crowded.x[i]);
  }
  for (int i = 0; i < shots; ++i) {
    a.shotHeadings.push_back(double(float((crowd.unit() * 2 - 1) * std::numbers::pi)));
  }
  return a;
}

// One update's worth of calls; returns the milliseconds and sums the results into `sink`.
template <typename Atan2, typename SinCos>
double timeCalls(const UpdateArguments& a, Atan2 atan2, SinCos sincos, double& sink) {
  const auto start = std::chrono::steady_clock::now();
  double sum = 0;
  for (std::size_t i = 0; i < a.dx.size(); ++i) {
    // The heading is kept as a float, as an enemy's rotation is.
    const double heading = double(float(atan2(a.dy[i], a.dx[i])));
    double s, c;
    sincos(heading, s, c);
    sum += s + c;
  }
  for (double h : a.shotHeadings) {
    double s, c;
    sincos(h, s, c);
    sum += s + c;
  }
  sink += sum;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void WorldMathRatio(benchmark::State& state) {
  const UpdateArguments a = argumentsOfAnUpdate(int(state.range(0)), int(state.range(1)));
  std::vector<double> libm, own;
  double sink = 0;
  auto libmAtan2 = [](double y, double x) { return std::atan2(y, x); };
  auto libmSinCos = [](double x, double& s, double& c) {
    s = std::sin(x);
    c = std::cos(x);
  };
  auto ownAtan2 = [](double y, double x) { return world::atan2(y, x); };
  auto ownSinCos = [](double x, double& s, double& c) { world::sincos(x, s, c); };
  for (auto _ : state) {
    libm.push_back(timeCalls(a, libmAtan2, libmSinCos, sink));
    own.push_back(timeCalls(a, ownAtan2, ownSinCos, sink));
  }
  benchmark::DoNotOptimize(sink);
  const double libmMs = median(libm), ownMs = median(own);
  state.counters["libmUs"] = libmMs * 1000;
  state.counters["worldUs"] = ownMs * 1000;
  state.counters["ratio"] = libmMs > 0 ? ownMs / libmMs : 0;
}

}  // namespace

BENCHMARK(WorldMathRatio)->Args({8000, 500})->Unit(benchmark::kMillisecond)->Iterations(2000);
