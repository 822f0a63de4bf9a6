// Start-up to an interactive Welcome screen without the intro, as the program runs it headless:
// the app, the sound, the asset manager and the host with the real game root, stepped frame by
// frame until the Welcome screen is up (settings, first-start record, every picture and sound
// loaded and packed, the first screens drawn). Against the bare decoding of the same files:
// IMG_Load of every picture, Mix_LoadWAV of every effect and Mix_LoadMUS of every music.
// StartupRatio alternates both in one loop and reports their ratio.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetManager.hpp"
#include "engine/Sprite.hpp"
#include "game/Game.hpp"
#include "game/Ombrisk.hpp"
#include "platform/App.hpp"
#include "platform/Audio.hpp"
#include "platform/Log.hpp"
#include "ui/ScreenNavigator.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path install = OMBRISK_SOURCE_DIR;

std::vector<fs::path> filesIn(const char* folder, const char* extension) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(install / folder, ec))
    if (entry.path().extension() == extension) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

using Clock = std::chrono::steady_clock;

struct Start {
  Clock::duration toWelcome;  // from the first line of the program to the Welcome screen up
  int frames;
};

// One start of the program with an empty storage folder (a first start). Closing it down
// afterwards is not part of the start.
Start startToWelcome(const fs::path& storage) {
  const auto begin = Clock::now();
  platform::App app({true, 960, 540, "Ombrisk"});
  platform::Audio audio;
  engine::AssetManager assets(app.renderer(), &audio);
  zandrel::ombrisk::GameContext context;
  context.installDir = install;
  context.storageDir = storage;
  context.assets = &assets;
  zandrel::ombrisk::Ombrisk host(
      app, audio,
      [&context](engine::Engine& engine) {
        return std::make_unique<zandrel::ombrisk::Game>(context, engine);
      },
      fs::path());
  host.addedToStage();
  auto welcome = [&host] {
    auto* game = host.game();
    return game && game->navigator().activeScreenID() == "Welcome";
  };
  int frames = 0;
  while (!welcome() && frames < 2000) {
    app.run([&host](double seconds) { host.onNativeFrame(seconds); }, 1);
    ++frames;
  }
  return {Clock::now() - begin, frames};
}

// Decodes every picture and sound the game loads, and throws them away.
void decodeAssets() {
  for (const char* folder :
       {"assets/textures/ui", "assets/textures/tiles", "assets/textures/tiles2",
        "assets/textures/objects", "assets/textures/traps"}) {
    for (const fs::path& file : filesIn(folder, ".png")) {
      SDL_Surface* surface = IMG_Load(file.string().c_str());
      benchmark::DoNotOptimize(surface);
      SDL_FreeSurface(surface);
    }
  }
  for (const fs::path& file : filesIn("assets/sfx", ".wav")) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    benchmark::DoNotOptimize(chunk);
    Mix_FreeChunk(chunk);
  }
  for (const fs::path& file : filesIn("assets/musics", ".ogg")) {
    Mix_Music* music = Mix_LoadMUS(file.string().c_str());
    benchmark::DoNotOptimize(music);
    Mix_FreeMusic(music);
  }
}

struct Storage {
  fs::path dir =
      fs::temp_directory_path() / ("ombrisk-startup-bench-" + std::to_string(::getpid()));
  Storage() {
    platform::setLogSink([](std::string_view) {});
  }
  ~Storage() {
    fs::remove_all(dir);
    platform::setLogSink(nullptr);
  }
  const fs::path& fresh() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  }
};

void StartupToWelcome(benchmark::State& state) {
  Storage storage;
  int frames = 0;
  for (auto _ : state) {
    Start start = startToWelcome(storage.fresh());
    state.SetIterationTime(std::chrono::duration<double>(start.toWelcome).count());
    frames = start.frames;
  }
  state.counters["frames"] = frames;
}

void DecodeAssets(benchmark::State& state) {
  platform::Audio audio;  // the mixer open, as the game has it
  for (auto _ : state) decodeAssets();
}

// Both in turn, start after start, so that drift in the machine's speed hits both alike.
void StartupRatio(benchmark::State& state) {
  Storage storage;
  Clock::duration start{}, decode{};
  for (auto _ : state) {
    start += startToWelcome(storage.fresh()).toWelcome;
    {
      platform::Audio audio;
      auto t2 = Clock::now();
      decodeAssets();
      decode += Clock::now() - t2;
    }
  }
  const double n = double(state.iterations());
  state.counters["startupMs"] = std::chrono::duration<double, std::milli>(start).count() / n;
  state.counters["decodeMs"] = std::chrono::duration<double, std::milli>(decode).count() / n;
  state.counters["ratio"] = double(start.count()) / double(decode.count());
}

}  // namespace

BENCHMARK(StartupToWelcome)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(DecodeAssets)->Unit(benchmark::kMillisecond);
BENCHMARK(StartupRatio)->Unit(benchmark::kMillisecond)->Iterations(5);
