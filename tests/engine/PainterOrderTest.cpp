// The painter gathers quads into as few batches as it can, letting a quad of an atlas page join
// an earlier batch of its page when nothing drawn since covers it. Whatever it gathers, the
// pixels must be those of drawing every quad on its own, in order.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/Atlas.hpp"
#include "engine/Painter.hpp"
#include "engine/Texture.hpp"
#include "support/Canvas.hpp"

namespace {

using Picture = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

Picture filled(unsigned argb) {
  Picture s(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  SDL_FillRect(s.get(), nullptr, argb);
  return s;
}

struct Drawn {
  const engine::Texture* texture;  // nullptr: a solid quad
  float x, y, w, h;
  unsigned rgb;
  float alpha;
  engine::BlendMode blend;
};

// Two atlas pages of two pictures each, a picture of its own and solid quads.
struct Pictures {
  Canvas& canvas;
  Picture red = filled(0xFFFF0000), blue = filled(0xFF0000FF);
  Picture green = filled(0xFF00FF00), yellow = filled(0xFFFFFF00);
  engine::Atlas atlas{{{8, 8}, {8, 8}}};
  std::vector<engine::Texture::Shared> first, second;
  std::vector<std::unique_ptr<engine::Texture>> textures;

  explicit Pictures(Canvas& c) : canvas(c) {
    first = atlas.upload(canvas.renderer.get(), {red.get(), blue.get()});
    second = atlas.upload(canvas.renderer.get(), {green.get(), yellow.get()});
    for (auto* page : {&first, &second}) {
      for (std::size_t i = 0; i < 2; ++i)
        textures.push_back(
            std::make_unique<engine::Texture>((*page)[0], atlas.placement(i), 8, 8, 1));
    }
    textures.push_back(engine::Texture::solid(canvas.renderer.get(), 8, 8, 0xFFFF00FF));
  }
};

// Draws the quads in one frame; with `oneByOne`, each goes out before the next is given.
int paint(Canvas& canvas, const std::vector<Drawn>& quads, bool oneByOne) {
  engine::Painter painter(canvas.renderer.get());
  painter.begin({});
  painter.clear(0x101010);
  for (const Drawn& q : quads) {
    painter.drawQuad({q.w / 8, 0, 0, q.h / 8, q.x, q.y}, 8, 8, q.texture, 0, 0, 1, 1, q.rgb,
                     q.alpha, q.blend);
    if (oneByOne) painter.flush();
  }
  return painter.end();
}

void expectSamePixels(const Canvas& a, const Canvas& b, const char* what) {
  int differing = 0;
  for (int y = 0; y < a.surface->h; ++y) {
    for (int x = 0; x < a.surface->w; ++x) differing += a.rgb(x, y) != b.rgb(x, y);
  }
  EXPECT_EQ(differing, 0) << what;
}

TEST(PainterOrder, AQuadDrawnOverAnotherStaysOverItWhateverTheBatches) {
  Canvas batched(48, 24), plain(48, 24);
  Pictures a(batched), b(plain);
  // Hand-made frames: which batch a page's quad may go back to.
  struct Case {
    const char* what;
    std::vector<Drawn> (*quads)(const Pictures&);
    int calls;  // draw calls of the batched frame
  };
  using engine::BlendMode;
  const Case cases[] = {
      {"an icon under the label right before it stays above it",
       [](const Pictures& p) {
         return std::vector<Drawn>{
             {p.textures[0].get(), 0, 0, 8, 8, 0xFFFFFF, 1, BlendMode::Normal},
             {p.textures[4].get(), 4, 0, 16, 8, 0xFFFFFF, 1, BlendMode::Normal},
             {p.textures[1].get(), 8, 2, 8, 8, 0xFFFFFF, 1, BlendMode::Normal}};
       },
       3},
      {"an icon under a label two batches back stays above it",
       [](const Pictures& p) {
         return std::vector<Drawn>{
             {p.textures[0].get(), 0, 0, 8, 8, 0xFFFFFF, 1, BlendMode::Normal},
             {p.textures[4].get(), 10, 0, 16, 8, 0xFFFFFF, 1, BlendMode::Normal},
             {p.textures[2].get(), 36, 14, 8, 8, 0xFFFFFF, 1, BlendMode::Normal},  // elsewhere
             {p.textures[1].get(), 14, 2, 8, 8, 0xFFFFFF, 1, BlendMode::Normal}};
       },
       4},
      {"an icon clear of what came between joins its page's batch",
       [](const Pictures& p) {
         return std::vector<Drawn>{
             {p.textures[0].get(), 0, 0, 8, 8, 0xFFFFFF, 1, BlendMode::Normal},
             {p.textures[4].get(), 10, 0, 16, 8, 0xFFFFFF, 1, BlendMode::Normal},
             {p.textures[2].get(), 36, 14, 8, 8, 0xFFFFFF, 1, BlendMode::Normal},
             {p.textures[1].get(), 0, 14, 8, 8, 0xFFFFFF, 1, BlendMode::Normal}};
       },
       3},
      {"an icon under a glowing solid quad stays above it",
       [](const Pictures& p) {
         return std::vector<Drawn>{
             {p.textures[0].get(), 0, 0, 8, 8, 0xFFFFFF, 1, BlendMode::Normal},
             {nullptr, 4, 0, 16, 8, 0x303030, 1, BlendMode::Add},
             {p.textures[1].get(), 8, 2, 8, 8, 0xFFFFFF, 1, BlendMode::Normal}};
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(paint(batched, c.quads(a), false), c.calls);
    paint(plain, c.quads(b), true);
    expectSamePixels(batched, plain, c.what);
  }
}

TEST(PainterOrder, RandomFramesOfPagesPicturesAndSolidsLookAsIfDrawnOneByOne) {
  Canvas batched(64, 64), plain(64, 64);
  Pictures a(batched), b(plain);
  std::mt19937 random(20261224);
  auto below = [&](int n) { return int(random() % unsigned(n)); };
  const engine::BlendMode blends[] = {engine::BlendMode::Normal, engine::BlendMode::Normal,
                                      engine::BlendMode::Add, engine::BlendMode::None};
  int batchedCalls = 0, plainCalls = 0;
  for (int frame = 0; frame < 300; ++frame) {
    std::vector<Drawn> quadsA, quadsB;
    const int count = 2 + below(14);
    for (int i = 0; i < count; ++i) {
      const int kind = below(6);  // 0-3 page pictures, 4 the picture of its own, 5 solid
      Drawn q{nullptr,
              float(below(56)),
              float(below(56)),
              float(4 + below(20)),
              float(4 + below(20)),
              below(2) ? 0xFFFFFFu : 0x80C040u,
              below(3) ? 1.0f : 0.5f,
              blends[below(4)]};
      quadsA.push_back(q);
      quadsB.push_back(q);
      if (kind < 5) {
        quadsA.back().texture = a.textures[std::size_t(kind)].get();
        quadsB.back().texture = b.textures[std::size_t(kind)].get();
      }
    }
    batchedCalls += paint(batched, quadsA, false);
    plainCalls += paint(plain, quadsB, true);
    expectSamePixels(batched, plain, ("frame " + std::to_string(frame)).c_str());
    if (HasFailure()) return;
  }
  // The frames did gather quads, or the comparison above proved nothing.
  EXPECT_LT(batchedCalls, plainCalls * 9 / 10);
}

}  // namespace
