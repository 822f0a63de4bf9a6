// The glyph pages: where glyphs are put, what a full page does, and the pages' textures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/GlyphAtlas.hpp"
#include "engine/Texture.hpp"
#include "support/Canvas.hpp"

namespace {

using engine::GlyphAtlas;
using Picture = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
constexpr int side = GlyphAtlas::pageSize;

// A picture whose every pixel tells where it is, so a glyph copied from the wrong place shows.
Picture numbered(int w, int h) {
  Picture p(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(p->pixels) + y * p->pitch);
    for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | Uint32(x) << 12 | Uint32(y);
  }
  return p;
}
// The glyph rectangles are whole pixels, in floats.
SDL_Rect whole(const engine::Rect& r) {
  return {int(r.x), int(r.y), int(r.width), int(r.height)};
}
engine::Rect rect(const SDL_Rect& r) {
  return {float(r.x), float(r.y), float(r.w), float(r.h)};
}

unsigned numberAt(int x, int y) {
  return (0xFF000000u | unsigned(x) << 12 | unsigned(y)) & 0xFFFFFFu;
}

// Copies page 0 of an atlas made for the canvas's renderer onto the canvas unblended.
struct PageView {
  Canvas canvas{side, side};
  SDL_Renderer* renderer() const { return canvas.renderer.get(); }

  const engine::Texture* show(GlyphAtlas& atlas) {
    const engine::Texture* page = atlas.texture(0);
    if (!page) return nullptr;
    SDL_SetRenderDrawColor(canvas.renderer.get(), 0x55, 0x55, 0x55, 0xFF);
    SDL_RenderClear(canvas.renderer.get());
    SDL_SetTextureBlendMode(page->sdl(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(canvas.renderer.get(), page->sdl(), nullptr, nullptr);
    return page;
  }
  Uint8 alpha(int x, int y) const {
    return static_cast<Uint8*>(canvas.surface->pixels)[y * canvas.surface->pitch + x * 4 + 3];
  }
  // Whether the glyph cut from `from` of the numbered picture stands at `slot`, ringed by clear
  // pixels.
  bool holds(const GlyphAtlas::Slot& slot, const SDL_Rect& from) const {
    const SDL_Rect r = whole(slot.rect);
    for (int y = -1; y <= r.h; ++y) {
      for (int x = -1; x <= r.w; ++x) {
        const bool ring = x < 0 || y < 0 || x == r.w || y == r.h;
        if (ring ? alpha(r.x + x, r.y + y) != 0
                 : canvas.rgb(r.x + x, r.y + y) != numberAt(from.x + x, from.y + y))
          return false;
      }
    }
    return true;
  }
};

TEST(GlyphAtlas, PacksGlyphsOfMixedSizesApartAndCopiesEachFromItsOwnRectangle) {
  Picture sheet = numbered(200, 100);
  PageView view;
  GlyphAtlas atlas(view.renderer());
  std::mt19937 random(7);
  std::vector<std::pair<GlyphAtlas::Slot, SDL_Rect>> added;
  for (int i = 0; i < 300; ++i) {
    const int w = 1 + int(random() % 50), h = 1 + int(random() % 60);
    const SDL_Rect from{int(random() % unsigned(200 - w)), int(random() % unsigned(100 - h)), w, h};
    GlyphAtlas::Slot slot = atlas.add(sheet.get(), rect(from));
    ASSERT_EQ(slot.page, 0) << "glyph " << i;
    const SDL_Rect at = whole(slot.rect);
    ASSERT_EQ(rect(at).x, slot.rect.x) << "whole pixels";
    ASSERT_EQ(rect(at).y, slot.rect.y) << "whole pixels";
    ASSERT_EQ(at.w, w);
    ASSERT_EQ(at.h, h);
    ASSERT_GE(at.x, 1);
    ASSERT_GE(at.y, 1);
    ASSERT_LE(at.x + w + 1, side);
    ASSERT_LE(at.y + h + 1, side);
    added.emplace_back(slot, from);
  }
  EXPECT_EQ(atlas.pages(), 1u);
  ASSERT_NE(view.show(atlas), nullptr);
  for (std::size_t i = 0; i < added.size(); ++i)
    EXPECT_TRUE(view.holds(added[i].first, added[i].second)) << "glyph " << i;
}

TEST(GlyphAtlas, AFullPageStartsAnotherAndAGlyphWithoutAPlaceDrawsNothing) {
  Picture sheet = numbered(side, side);
  GlyphAtlas atlas;
  // 100 x 100 glyphs with a pixel between: ten to a shelf, ten shelves to a page.
  for (int i = 0; i < 100; ++i) {
    GlyphAtlas::Slot slot = atlas.add(sheet.get(), {0, 0, 100, 100});
    ASSERT_EQ(slot.page, 0);
    EXPECT_EQ(slot.rect.x, float(1 + i % 10 * 101));
    EXPECT_EQ(slot.rect.y, float(1 + i / 10 * 101));
  }
  GlyphAtlas::Slot next = atlas.add(sheet.get(), {0, 0, 100, 100});
  EXPECT_EQ(next.page, 1);
  EXPECT_EQ(next.rect.x, 1.0f);
  EXPECT_EQ(next.rect.y, 1.0f);

  struct Case {
    const char* what;
    SDL_Surface* picture;
    SDL_Rect from;
    int page;  // -1: no place
  };
  const Case cases[] = {
      {"no picture", nullptr, {0, 0, 10, 10}, -1},
      {"no width", sheet.get(), {0, 0, 0, 10}, -1},
      {"a negative height", sheet.get(), {0, 0, 10, -3}, -1},
      {"wider than a page with its ring", sheet.get(), {0, 0, side - 1, 10}, -1},
      {"taller than a page with its ring", sheet.get(), {0, 0, 10, side - 1}, -1},
      {"as large as a page allows: a page of its own", sheet.get(), {0, 0, side - 2, side - 2}, 2},
      {"small again, on the newest page", sheet.get(), {0, 0, 1, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(atlas.add(c.picture, rect(c.from)).page, c.page);
  }
  EXPECT_EQ(atlas.pages(), 4u);
}

TEST(GlyphAtlas, APagesTextureIsUpdatedInPlaceAndUploadedAgainWhenLost) {
  Picture sheet = numbered(64, 64);
  GlyphAtlas bare;
  bare.add(sheet.get(), rect({2, 3, 10, 12}));
  EXPECT_EQ(bare.texture(0), nullptr) << "no renderer to upload to";

  auto view = std::make_unique<PageView>();
  GlyphAtlas atlas(view->renderer());
  EXPECT_EQ(atlas.texture(0), nullptr) << "no page yet";
  const GlyphAtlas::Slot first = atlas.add(sheet.get(), rect({2, 3, 10, 12}));
  const engine::Texture* page = view->show(atlas);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(atlas.texture(1), nullptr);
  EXPECT_EQ(atlas.texture(-1), nullptr);
  EXPECT_TRUE(view->holds(first, {2, 3, 10, 12}));

  // A glyph added later shows in the same texture: quads of the frame already hold it.
  const GlyphAtlas::Slot second = atlas.add(sheet.get(), rect({30, 20, 8, 9}));
  EXPECT_EQ(view->show(atlas), page);
  EXPECT_TRUE(view->holds(second, {30, 20, 8, 9}));

  // The renderer lost its textures: the next draw uploads the page again, glyphs and all.
  atlas.dropTextures();
  ASSERT_NE(view->show(atlas), nullptr);
  EXPECT_TRUE(view->holds(first, {2, 3, 10, 12}));
  EXPECT_TRUE(view->holds(second, {30, 20, 8, 9}));
}

}  // namespace
