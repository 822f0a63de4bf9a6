// The painter's own work for a crowd: 9,000 turned sprites of eight looks on one atlas page,
// spread over an arena larger than the 1280x720 target (about half of them off it), written into
// the batch by one drawSprites call (`PoolSprites`) or one drawPicture a sprite, each composing
// its matrix as a display node would (`PoolOneByOne`). Only the painter's work is timed: every
// frame is begun again before it is sent, so no pixel is drawn. With `cold` = 1, 16 MB are
// written between frames (untimed), as the driver's work between two frames of a window does,
// so that the pools and the batch come from memory rather than the caches.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/Atlas.hpp"
#include "engine/Painter.hpp"
#include "engine/Texture.hpp"

namespace {

constexpr std::size_t crowd = 9000;

struct Crowd {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer{
      SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer};
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture{
      SDL_CreateRGBSurfaceWithFormat(0, 60, 60, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  engine::Atlas atlas{std::vector<std::pair<int, int>>(8, {60, 60})};
  std::vector<engine::Texture::Shared> pages;
  std::vector<std::unique_ptr<engine::Texture>> textures;
  std::array<engine::Painter::Look, 8> looks{};
  std::vector<float> x, y, rotation, alpha;
  std::vector<std::uint8_t> look;
  std::vector<char> churn = std::vector<char>(16 << 20);

  Crowd() {
    SDL_FillRect(picture.get(), nullptr, 0xFFFFFFFF);
    std::vector<SDL_Surface*> all(8, picture.get());
    pages = atlas.upload(renderer.get(), all);
    for (std::size_t k = 0; k < 8; ++k) {
      textures.push_back(
          std::make_unique<engine::Texture>(pages[0], atlas.placement(k), 60, 60, 1));
      looks[k] = {textures.back().get(), -29.5f, -30.f - float(k), 60, 60};
    }
    std::mt19937 random(24);
    std::uniform_real_distribution<float> across(0, 2400), down(0, 1600), turn(-3.14f, 3.14f);
    for (std::size_t i = 0; i < crowd; ++i) {
      x.push_back(across(random));
      y.push_back(down(random));
      rotation.push_back(turn(random));
      alpha.push_back(i % 50 == 0 ? 0.5f : 1.0f);
      look.push_back(std::uint8_t(random() % 8));
    }
  }
  // The camera: the arena's middle at the target's centre, the stage scaled 2/3 up.
  engine::Matrix camera() const { return {1, 0, 0, 1, -560, -440}; }
  void cool(benchmark::State& state) {
    if (state.range(0) == 0) return;
    state.PauseTiming();
    for (std::size_t i = 0; i < churn.size(); i += 64) churn[i] = char(churn[i] + 1);
    benchmark::DoNotOptimize(churn.data());
    state.ResumeTiming();
  }
};

void PoolSprites(benchmark::State& state) {
  Crowd c;
  engine::Painter painter(c.renderer.get());
  for (auto _ : state) {
    c.cool(state);
    painter.begin({1.0f, 0, 0, 1.0f, 0, 0});
    painter.drawSprites(
        c.camera(), c.looks,
        {crowd, c.x.data(), c.y.data(), c.rotation.data(), c.alpha.data(), c.look.data()}, 0xFFFFFF,
        1, engine::BlendMode::Normal);
    benchmark::DoNotOptimize(painter.quads());
  }
  state.counters["quads"] = painter.quads();
  state.counters["culled"] = painter.culled();
}

void PoolOneByOne(benchmark::State& state) {
  Crowd c;
  engine::Painter painter(c.renderer.get());
  for (auto _ : state) {
    c.cool(state);
    painter.begin({1.0f, 0, 0, 1.0f, 0, 0});
    const engine::Matrix m = c.camera();
    for (std::size_t i = 0; i < crowd; ++i) {
      const engine::Painter::Look& l = c.looks[c.look[i]];
      const float cs = std::cos(c.rotation[i]), sn = std::sin(c.rotation[i]);
      painter.drawPicture(m * engine::Matrix{cs, sn, -sn, cs, c.x[i], c.y[i]} *
                              engine::Matrix{1, 0, 0, 1, l.x, l.y},
                          l.width, l.height, l.texture, 0xFFFFFF, c.alpha[i],
                          engine::BlendMode::Normal);
    }
    benchmark::DoNotOptimize(painter.quads());
  }
  state.counters["quads"] = painter.quads();
  state.counters["culled"] = painter.culled();
}

}  // namespace

BENCHMARK(PoolSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(PoolOneByOne)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
