// Reading the desktop game service's file with many unlocked achievements, as a file grown by
// hand or by an old bug would hold: the time per achievement stays the same as the file grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/services/LocalServicesStore.hpp"
#include "platform/Log.hpp"

namespace {

using zandrel::ombrisk::services::LocalServicesStore;

void ServicesStoreLoad(benchmark::State& state) {
  platform::setLogSink([](std::string_view) {});
  const auto dir = std::filesystem::temp_directory_path() /
                   ("ombrisk-bench-services-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  nlohmann::json achievements = nlohmann::json::array();
  for (long i = 0; i < state.range(0); ++i)
    achievements.push_back(
        {{"id", "achievement-" + std::to_string(i)}, {"date", "2024-05-01T18:30:00Z"}});
  std::ofstream(dir / LocalServicesStore::fileName)
      << nlohmann::json{{"achievements", achievements}}.dump();
  for (auto _ : state) {
    LocalServicesStore store(dir);
    benchmark::DoNotOptimize(store.load());
  }
  state.SetComplexityN(state.range(0));
  std::filesystem::remove_all(dir);
  platform::setLogSink(nullptr);
}

}  // namespace

BENCHMARK(ServicesStoreLoad)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
