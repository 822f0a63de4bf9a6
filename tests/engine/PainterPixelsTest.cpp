// Fewer pixels shaded for the same picture: a picture's tight mesh covers every pixel that is not
// wholly clear and draws them as the whole quad would; the painter counts the pixels it sends;
// and a layer draws the same scene at fewer pixels, stretched back over the target.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Painter.hpp"
#include "engine/Texture.hpp"
#include "support/Canvas.hpp"

namespace {

using Picture = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// A 40x40 ring (alpha varying round it) on a clear picture: its middle and corners are clear.
Picture ring() {
  Picture s(SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const double r = std::hypot(x - 19.5, y - 19.5);
      Uint8* p = px + y * s->pitch + x * 4;
      const bool on = r > 12 && r < 18;
      p[0] = 255, p[1] = Uint8(x * 6), p[2] = Uint8(y * 6), p[3] = on ? Uint8(40 + (x + y) * 2) : 0;
    }
  }
  return s;
}

}  // namespace

TEST(TightMesh, CoversEveryPixelThatIsNotClearOnceAndLeavesOutTheClearCells) {
  Picture picture = ring();
  auto mesh = engine::TightMesh::of(picture.get());
  ASSERT_TRUE(mesh);
  EXPECT_LT(mesh->coverage, 0.8f);
  auto* px = static_cast<Uint8*>(picture->pixels);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      int covering = 0;
      for (const auto& b : mesh->boxes)
        covering += (x + 0.5f) / 40 > b.u0 && (x + 0.5f) / 40 < b.u1 && (y + 0.5f) / 40 > b.v0 &&
                    (y + 0.5f) / 40 < b.v1;
      EXPECT_LE(covering, 1) << x << "," << y;
      if (px[y * picture->pitch + x * 4 + 3] != 0) {
        EXPECT_EQ(covering, 1) << x << "," << y;
      }
    }
  }
  // A picture with nothing clear in it is better drawn whole.
  Picture full(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32),
               SDL_FreeSurface);
  SDL_FillRect(full.get(), nullptr, 0xFFFFFFFF);
  EXPECT_FALSE(engine::TightMesh::of(full.get()));
}

TEST(TightMesh, APictureDrawnAsItsMeshLeavesThePixelsOfTheWholeQuadAndShadesFewer) {
  Picture picture = ring();
  struct Result {
    Canvas canvas{96, 96};
    double shaded = 0;
  } whole, meshed;
  for (Result* r : {&whole, &meshed}) {
    SDL_SetRenderDrawColor(r->canvas.renderer.get(), 10, 20, 30, 255);
    SDL_RenderClear(r->canvas.renderer.get());
    auto texture = engine::Texture::fromSurface(r->canvas.renderer.get(), picture.get(), 1);
    ASSERT_TRUE(texture);
    texture->setMesh(engine::TightMesh::of(picture.get()));
    engine::Painter painter(r->canvas.renderer.get());
    engine::Painter::setTightMeshes(r == &meshed);
    painter.begin(engine::Matrix{2, 0, 0, 2, 0, 0});
    // At twice and at half its size, one over the other. (The software renderer's own
    // rasteriser turns the corners of a turned box's triangles its own way; a graphics card's
    // interpolation does not.)
    painter.drawPicture(engine::Matrix{1, 0, 0, 1, 2, 2}, 40, 40, texture.get(), 0xFFFFFF, 1,
                        engine::BlendMode::Normal);
    painter.drawPicture(engine::Matrix{1, 0, 0, 1, 10, 2}, 20, 20, texture.get(), 0xFFFFFF, 0.8f,
                        engine::BlendMode::Normal);
    painter.end();
    r->shaded = painter.shadedPixels();
  }
  engine::Painter::setTightMeshes(false);
  EXPECT_NEAR(whole.shaded, 4.0 * (1600 + 400), 1);
  EXPECT_LT(meshed.shaded, whole.shaded * 0.8);
  int differing = 0, most = 0;
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      const unsigned a = whole.canvas.rgb(x, y), b = meshed.canvas.rgb(x, y);
      differing += a != b;
      for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
  }
  EXPECT_EQ(differing, 0) << "by up to " << most;
}

TEST(PainterLayer, ADenseTargetDrawsTheSceneAtFewerPixelsAndStretchesItBack) {
  Canvas canvas(200, 100);
  engine::Painter painter(canvas.renderer.get());
  // Four pixels a point: a layer at one pixel a point is a sixteenth of the pixels.
  painter.begin(engine::Matrix{4, 0, 0, 4, 0, 0});
  painter.clear(0x000000);
  ASSERT_TRUE(painter.beginLayer(1));
  EXPECT_FALSE(painter.beginLayer(1));  // one at a time
  painter.drawQuad(engine::Matrix{1, 0, 0, 1, 5, 5}, 20, 10, 0xFF8000, 1,
                   engine::BlendMode::Normal);
  const double inLayer = painter.shadedPixels();
  painter.endLayer();
  painter.end();
  EXPECT_NEAR(inLayer, 20 * 10, 1);
  EXPECT_NEAR(painter.shadedPixels(), 200 + 200 * 100, 1);  // and the stretch over the target
  // The quad lands where it would have, in its colour, the edges a little soft.
  EXPECT_EQ(canvas.rgb(60, 40), 0xFF8000u);
  EXPECT_EQ(canvas.rgb(10, 10), 0x000000u);
  EXPECT_EQ(canvas.rgb(110, 70), 0x000000u);

  // Not denser than asked: drawn straight.
  painter.begin(engine::Matrix{1, 0, 0, 1, 0, 0});
  EXPECT_FALSE(painter.beginLayer(1));
  painter.end();
}

TEST(PainterCount, OnlyThePixelsInsideTheTargetAndTheClipCount) {
  Canvas canvas(100, 100);
  engine::Painter painter(canvas.renderer.get());
  painter.begin(engine::Matrix{1, 0, 0, 1, 0, 0});
  // Half of it off the target's right edge.
  painter.drawQuad(engine::Matrix{1, 0, 0, 1, 50, 0}, 100, 100, 0xFFFFFF, 1,
                   engine::BlendMode::Normal);
  EXPECT_NEAR(painter.shadedPixels(), 5000, 1);
  // A 50x50 quad of which a 10x10 clip lets 6x10 show.
  ASSERT_TRUE(painter.pushClip(engine::Matrix{1, 0, 0, 1, 0, 0}, 10, 10));
  painter.drawQuad(engine::Matrix{1, 0, 0, 1, 4, 0}, 50, 50, 0xFFFFFF, 1,
                   engine::BlendMode::Normal);
  // A pool of two solid 20x20 sprites centred at (5, 5) and (50, 50): the clip shows 10x10 of
  // the first and nothing of the second (sent, as it lies on the target, but clipped whole).
  const float xs[2] = {5, 50}, ys[2] = {5, 50};
  const engine::Painter::Look look{nullptr, -10, -10, 20, 20};
  painter.drawSprites(engine::Matrix{1, 0, 0, 1, 0, 0}, {&look, 1}, {2, xs, ys}, 0xFFFFFF, 1,
                      engine::BlendMode::Normal);
  painter.popClip();
  painter.end();
  EXPECT_NEAR(painter.shadedPixels(), 5000 + 60 + 100, 1);
}

TEST(PainterLayer, CoversOnlyTheRenderersClipAndIsMadeAgainAfterAReset) {
  Canvas canvas(200, 100);
  engine::Painter painter(canvas.renderer.get());
  // The stage between two bars: only the middle 100 pixels show.
  const SDL_Rect stage{50, 0, 100, 100};
  for (int frame = 0; frame < 2; ++frame) {
    SDL_RenderSetClipRect(canvas.renderer.get(), &stage);
    painter.begin(engine::Matrix{4, 0, 0, 4, 0, 0});
    painter.clear(0x000000);
    ASSERT_TRUE(painter.beginLayer(1, frame == 1));  // the second opaque: the same picture
    // One quad in the bar (culled: nothing of it can show), one across the stage's left edge.
    painter.drawQuad(engine::Matrix{1, 0, 0, 1, 1, 1}, 5, 5, 0x00FF00, 1,
                     engine::BlendMode::Normal);
    painter.drawQuad(engine::Matrix{1, 0, 0, 1, 10, 5}, 10, 10, 0xFF8000, 1,
                     engine::BlendMode::Normal);
    EXPECT_EQ(painter.culled(), 1);
    EXPECT_NEAR(painter.shadedPixels(), 7.5 * 10, 1);  // the part right of the bar
    painter.endLayer();
    painter.end();
    SDL_RenderSetClipRect(canvas.renderer.get(), nullptr);
    EXPECT_NEAR(painter.shadedPixels(), 75 + 100 * 100, 1);
    EXPECT_EQ(canvas.rgb(70, 40), 0xFF8000u) << "frame " << frame;
    EXPECT_EQ(canvas.rgb(30, 40), 0x000000u);  // the bar stays as it was
    EXPECT_EQ(canvas.rgb(10, 10), 0x000000u);
    painter.renderReset();  // the next frame makes its layer again, and draws the same
  }
}
