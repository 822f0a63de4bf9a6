// What recording a game costs: the part of every frame (the step noted by the frame clock, the
// world's sticks rounded and noted before its update), and the packing of a whole game when it
// ends, with the size that a 30-minute game comes to.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "game/replay/Recorder.hpp"
#include "platform/App.hpp"

using namespace zandrel::ombrisk;

namespace {

constexpr double frameTime = 1.0 / 60;
constexpr std::size_t halfHour = 30 * 60 * 60;

void BM_RecordOneFrame(benchmark::State& state) {
  platform::App app({true, 960, 540, "Ombrisk"});
  auto dir = std::filesystem::temp_directory_path() / "ombrisk-bench-recorder";
  replay::Recorder recorder(app, dir);
  world::Input input;
  input.left = {0.3, -0.7};
  input.right = {1, 0.25};
  recorder.begin(nullptr, "Duzevivaz", 1);
  std::size_t frames = 0;
  for (auto _ : state) {
    recorder.frameClock(frameTime);
    world::Input sampled = input;
    recorder.sampleWorldFrame(nullptr, sampled);
    benchmark::DoNotOptimize(sampled);
    // A game longer than half an hour starts over, so the memory stays that of one game.
    if (++frames == halfHour) {
      state.PauseTiming();
      recorder.begin(nullptr, "Duzevivaz", 1);
      frames = 0;
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordOneFrame);

// Sticks as a player moves them: they stay a few frames, then move somewhere else.
replay::Recording halfHourGame() {
  replay::Recording r;
  r.buildVersion = replay::buildVersion();
  r.mode = "Duzevivaz";
  std::mt19937 dice(7);
  std::uniform_int_distribution<int> stick(-127, 127);
  replay::Frame frame{frameTime, replay::Frame::Kind::Playing};
  for (std::size_t i = 0; i < halfHour; ++i) {
    if (i % 6 == 0) {
      frame.leftX = std::int8_t(stick(dice));
      frame.leftY = std::int8_t(stick(dice));
      frame.rightX = std::int8_t(stick(dice));
      frame.rightY = std::int8_t(stick(dice));
    }
    r.frames.push_back(frame);
  }
  return r;
}

void BM_PackHalfAnHourOfPlay(benchmark::State& state) {
  replay::Recording r = halfHourGame();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string packed = r.encode();
    bytes = packed.size();
    benchmark::DoNotOptimize(packed);
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PackHalfAnHourOfPlay)->Unit(benchmark::kMillisecond);

}  // namespace
