// A pool of sprites drawn in one call, and quads written straight into a run, must leave the
// pixels (and the counts of quads drawn and culled) of drawing each one by one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/Atlas.hpp"
#include "engine/Painter.hpp"
#include "engine/Texture.hpp"
#include "support/Canvas.hpp"

namespace {

using Picture = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// An 8x6 picture whose every pixel differs, so that a sprite turned or placed one pixel off
// shows.
Picture gradient(Uint8 red) {
  Picture s(SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      Uint8* p = px + y * s->pitch + x * 4;
      p[0] = red, p[1] = Uint8(x * 30), p[2] = Uint8(y * 40), p[3] = Uint8(255 - x * 10);
    }
  }
  return s;
}

// Four pictures on one atlas page, one picture of its own.
struct Looks {
  Picture a = gradient(250), b = gradient(180), c = gradient(110), d = gradient(40);
  engine::Atlas atlas{{{8, 6}, {8, 6}, {8, 6}, {8, 6}}};
  std::vector<engine::Texture::Shared> page;
  std::vector<std::unique_ptr<engine::Texture>> textures;

  explicit Looks(Canvas& canvas) {
    page = atlas.upload(canvas.renderer.get(), {a.get(), b.get(), c.get(), d.get()});
    for (std::size_t i = 0; i < 4; ++i)
      textures.push_back(std::make_unique<engine::Texture>(page[0], atlas.placement(i), 8, 6, 1));
    textures.push_back(engine::Texture::fromSurface(canvas.renderer.get(), a.get(), 1));
  }
  // Page pictures at sizes and offsets of their own, the lone picture, and a solid look.
  std::vector<engine::Painter::Look> looks() const {
    return {{textures[0].get(), -4, -3, 8, 6},   {textures[1].get(), -6, -2, 12, 5},
            {textures[2].get(), 0, 0, 8, 6},     {textures[3].get(), -2.5f, -7.5f, 5, 9},
            {textures[4].get(), -4, -3, 16, 12}, {nullptr, -3, -1, 6, 2}};
  }
};

struct Pool {
  std::vector<float> x, y, rotation, alpha;
  std::vector<std::uint8_t> look;
  engine::Painter::Sprites sprites() const {
    return {x.size(), x.data(), y.data(), rotation.data(), alpha.data(), look.data()};
  }
};

int differingPixels(const Canvas& a, const Canvas& b) {
  int differing = 0;
  for (int y = 0; y < a.surface->h; ++y) {
    for (int x = 0; x < a.surface->w; ++x) differing += a.rgb(x, y) != b.rgb(x, y);
  }
  return differing;
}

}  // namespace

TEST(PainterSprites, APoolDrawnInOneCallLooksAsItsSpritesDrawnOneByOne) {
  Canvas pooled(216, 168), single(216, 168);
  Looks a(pooled), b(single);
  std::mt19937 random(35);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  const engine::Matrix toScreen{4.5f, 0, 0, 4.5f, 6, 3};
  long turnedDiffering = 0, turnedInked = 0;
  for (int frame = 0; frame < 60; ++frame) {
    // A camera that moves, and now and then turns and shrinks the whole picture.
    engine::Matrix camera{1, 0, 0, 1, uniform(-10, 10), uniform(-10, 10)};
    const bool upright = frame % 2 == 0;
    if (frame % 4 == 1) {
      const float turn = uniform(-1, 1), scale = uniform(0.6f, 1.2f);
      camera = camera * engine::Matrix{scale * std::cos(turn),
                                       scale * std::sin(turn),
                                       -scale * std::sin(turn),
                                       scale * std::cos(turn),
                                       0,
                                       0};
    }
    Pool pool;
    const int count = 1 + int(random() % 300);  // past one block of the painter's work
    for (int i = 0; i < count; ++i) {
      // Some far off the target, some across its edge.
      pool.x.push_back(uniform(-40, 90));
      pool.y.push_back(uniform(-40, 75));
      const int turned = upright ? 0 : int(random() % 4);
      pool.rotation.push_back(turned == 0   ? 0.f
                              : turned == 1 ? uniform(-3.1416f, 3.1416f)
                                            : float(turned - 2) * 3.14159265f / 2);
      const int shown = int(random() % 8);
      pool.alpha.push_back(shown == 0 ? 0.f : shown == 1 ? -0.5f : shown == 2 ? 0.4f : 1.f);
      pool.look.push_back(std::uint8_t(random() % 7));  // 6: no such look, left out
    }
    const engine::BlendMode blend =
        frame % 3 == 1 ? engine::BlendMode::Add : engine::BlendMode::Normal;
    const unsigned rgb = frame % 2 ? 0xFFFFFF : 0x80C0FF;

    engine::Painter one(pooled.renderer.get());
    one.begin(toScreen);
    one.clear(0x102030);
    const auto looksA = a.looks();
    one.drawSprites(camera, looksA, pool.sprites(), rgb, 0.9f, blend);
    one.end();

    engine::Painter each(single.renderer.get());
    each.begin(toScreen);
    each.clear(0x102030);
    const auto looksB = b.looks();
    for (int i = 0; i < count; ++i) {
      if (pool.look[std::size_t(i)] >= looksB.size()) continue;
      const engine::Painter::Look& l = looksB[pool.look[std::size_t(i)]];
      const float r = pool.rotation[std::size_t(i)];
      const float cs = r == 0 ? 1 : std::cos(r), sn = r == 0 ? 0 : std::sin(r);
      const engine::Matrix m =
          camera * engine::Matrix{cs, sn, -sn, cs, pool.x[std::size_t(i)], pool.y[std::size_t(i)]} *
          engine::Matrix{1, 0, 0, 1, l.x, l.y};
      each.drawPicture(m, l.width, l.height, l.texture, rgb, 0.9f * pool.alpha[std::size_t(i)],
                       blend);
    }
    each.end();

    // The software renderer puts every corner on a whole pixel: where a turned corner lies
    // within float rounding of half a pixel, the two ways of working it out may round it to
    // either side, which moves an edge of that sprite by a pixel (in a few frames, a percent
    // or two of the pixels drawn; a turn off by 0.005 radians changes several percent in
    // nearly every frame). Upright sprites land alike.
    const std::string what = "frame " + std::to_string(frame);
    const int differing = differingPixels(pooled, single);
    const int inked = single.inked(0, 0, 216, 168, 0x102030);
    if (upright) {
      EXPECT_EQ(differing, 0) << what;
    } else {
      EXPECT_LE(differing, inked * 3 / 100) << what;
      turnedDiffering += differing;
      turnedInked += inked;
    }
    EXPECT_EQ(one.quads(), each.quads()) << what;
    EXPECT_EQ(one.culled(), each.culled()) << what;
    EXPECT_NEAR(one.shadedPixels(), each.shadedPixels(), 1e-3 * each.shadedPixels() + 1) << what;
    if (HasFailure()) return;
  }
  EXPECT_LE(turnedDiffering, turnedInked / 200);
}

TEST(PainterSprites, QuadsWrittenIntoARunLookAsDrawnOneByOne) {
  Canvas run(48, 40), single(48, 40);
  Looks a(run), b(single);
  struct Quad {
    float x, y, w, h, turn;
    unsigned rgb;
    float alpha;
  };
  const Quad quads[] = {{4, 4, 15, 4, 0, 0xFF8000, 1},
                        {20, 10, 15, 4, 0.7f, 0x00FF80, 0.6f},
                        {-30, 5, 15, 4, 0, 0xFFFFFF, 1},     // off the target
                        {30, 30, 8, 6, -2.0f, 0x8080FF, 0},  // not shown
                        {40, 20, 15, 4, 2.5f, 0xFFFFFF, 0.3f}};
  for (const engine::Texture* texture :
       {static_cast<const engine::Texture*>(nullptr),
        static_cast<const engine::Texture*>(a.textures[1].get())}) {
    const bool textured = texture != nullptr;
    engine::Painter one(run.renderer.get());
    one.begin(engine::Matrix{1, 0, 0, 1, 0, 0});
    one.clear(0x000000);
    {
      engine::Painter::Run quadsRun = one.run(texture, engine::BlendMode::Add);
      quadsRun.reserve(2);  // fewer than it will hold: it makes more room as it goes
      for (const Quad& q : quads) {
        const float cs = std::cos(q.turn), sn = std::sin(q.turn);
        quadsRun.put(q.x, q.y, cs * q.w, sn * q.w, -sn * q.h, cs * q.h, q.rgb, q.alpha);
      }
    }
    one.end();
    engine::Painter each(single.renderer.get());
    each.begin(engine::Matrix{1, 0, 0, 1, 0, 0});
    each.clear(0x000000);
    for (const Quad& q : quads) {
      const float cs = std::cos(q.turn), sn = std::sin(q.turn);
      each.drawQuad(engine::Matrix{cs, sn, -sn, cs, q.x, q.y}, q.w, q.h,
                    textured ? b.textures[1].get() : nullptr, 0, 0, 1, 1, q.rgb, q.alpha,
                    engine::BlendMode::Add);
    }
    each.end();
    EXPECT_EQ(differingPixels(run, single), 0) << (textured ? "textured" : "solid");
    EXPECT_EQ(one.quads(), 3);
    EXPECT_EQ(one.culled(), 1);
    EXPECT_EQ(one.drawCalls(), 1);
  }

  // Under a clip with nothing left in it, the run draws nothing.
  engine::Painter clipped(run.renderer.get());
  clipped.begin({});
  clipped.pushClip(engine::Matrix{1, 0, 0, 1, 10, 10}, 0, 0);
  {
    engine::Painter::Run quadsRun = clipped.run(nullptr, engine::BlendMode::Normal);
    quadsRun.put(4, 4, 10, 0, 0, 10, 0xFFFFFF, 1);
  }
  clipped.popClip();
  clipped.end();
  EXPECT_EQ(clipped.quads(), 0);
}
