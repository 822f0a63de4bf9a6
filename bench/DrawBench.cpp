// Drawing 10,000 rotated, alpha-blended images of one texture on the software renderer:
// through the display tree and its painter, and the same quads sent straight to
// SDL_RenderGeometry. Both run in one process, one after the other.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Image.hpp"
#include "engine/Texture.hpp"

namespace {

constexpr int imageCount = 10000;

struct Scene {
  // Members are destroyed in reverse order, so the texture goes before its renderer and the
  // renderer before the surface it draws into.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer{
      SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer};
  std::unique_ptr<engine::Texture> texture =
      engine::Texture::solid(renderer.get(), 16, 16, 0xFFFFFFFF, 2);

  // Both benchmarks take their layout from these three functions, so they place the same quads.
  // Positions wrap around: picture 26 has x = 962 % 960 = 2.
  static float angle(int i) { return float(i) * 0.37f; }
  static float px(int i) { return float((i * 37) % 960); }
  static float py(int i) { return float((i * 53) % 540); }
};

void TreeDraw(benchmark::State& state) {
  Scene scene;
  engine::Engine e(scene.renderer.get(), nullptr);
  e.setViewport(engine::Stage::fitViewport(engine::Stage::defaultWidth,
                                           engine::Stage::defaultHeight, 1280, 720));
  for (int i = 0; i < imageCount; ++i) {
    auto* img = e.stage().addChild(std::make_unique<engine::Image>(scene.texture.get()));
    img->setPosition(Scene::px(i), Scene::py(i));
    img->setRotation(Scene::angle(i));
    img->setAlpha(0.6f);
  }
  for (auto _ : state) {
    e.draw();
    benchmark::DoNotOptimize(scene.surface->pixels);
  }
  state.counters["drawCalls"] = e.painter().drawCalls();
}

void DirectGeometry(benchmark::State& state) {
  Scene scene;
  // One factor serves both axes and no offset is added, so the quads match the tree's only while
  // the fitted viewport covers the whole 1280 by 720 surface.
  const float f = 1280.0f / engine::Stage::defaultWidth;
  std::vector<SDL_Vertex> vertices(4 * imageCount);
  std::vector<int> indices;
  // Reserved once for two triangles per quad; clear() keeps the capacity, so the timed loop does
  // not allocate for it.
  indices.reserve(6 * imageCount);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(scene.renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(scene.renderer.get());
    // The same maths a caller would do by hand: rotate, place, scale into the viewport.
    indices.clear();
    const float w = scene.texture->width(), h = scene.texture->height();
    for (int i = 0; i < imageCount; ++i) {
      float c = std::cos(Scene::angle(i)), s = std::sin(Scene::angle(i));
      float x = Scene::px(i), y = Scene::py(i);
      const float corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
      for (int k = 0; k < 4; ++k) {
        float lx = corners[k][0], ly = corners[k][1];
        // The corner is turned about the picture's top left, then moved, then scaled. Alpha 153 is
        // 0.6 * 255, the value TreeDraw sets on its images.
        vertices[4 * i + k] = {{(x + c * lx - s * ly) * f, (y + s * lx + c * ly) * f},
                               {255, 255, 255, 153},
                               {corners[k][2], corners[k][3]}};
      }
      // The two triangles share the diagonal from corner 0 to corner 2; quad 1 gives 4, 5, 6 and
      // 4, 6, 7.
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(4 * i + k);
    }
    SDL_RenderGeometry(scene.renderer.get(), scene.texture->sdl(), vertices.data(),
                       int(vertices.size()), indices.data(), int(indices.size()));
    benchmark::DoNotOptimize(scene.surface->pixels);
  }
}

}  // namespace

BENCHMARK(TreeDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectGeometry)->Unit(benchmark::kMillisecond);
