/*
 * Turns code points into measured, atlas-stored pictures through SDL_ttf. Two caches keep the
 * results: one for whole glyphs, one for advances alone, so measuring text need not draw it. A
 * glyph's picture is cut down to its visible pixels before it goes into the shared atlas, and the
 * offsets kept with it put those pixels back in place on the line.
 */
#include "engine/Font.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/GlyphAtlas.hpp"

namespace engine {

namespace {
std::size_t rasterised = 0;

// The rectangle of a picture's pixels that are not fully transparent.
SDL_Rect inkBounds(SDL_Surface* s) {
  // The box starts inside out, so the first inked pixel sets all four edges; x1 still at -1
  // afterwards means there was none.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      // The top byte of a pixel is its alpha, which holds for the 32-bit ARGB surfaces that
      // blended rendering makes.
      if ((row[x] >> 24) == 0) continue;
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
    }
  }
  SDL_UnlockSurface(s);
  if (x1 < 0) return {0, 0, 0, 0};
  // Both edges are inclusive, hence the 1: ink in columns 3 to 7 is 5 wide.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
}  // namespace

void Font::Deleter::operator()(_TTF_Font* font) const {
  TTF_CloseFont(font);
}

Font::Font(Handle handle, int pixelSize, GlyphAtlas& atlas)
    : _handle(std::move(handle)),
      _pixelSize(pixelSize),
      _ascent(TTF_FontAscent(_handle.get())),
      _lineHeight(TTF_FontLineSkip(_handle.get())),
      _atlas(atlas) {
  TTF_SetFontHinting(_handle.get(), TTF_HINTING_LIGHT);
}

std::size_t Font::glyphsRasterised() {
  return rasterised;
}

bool Font::provides(char32_t codePoint) const {
  return TTF_GlyphIsProvided32(_handle.get(), codePoint) != 0;
}

int Font::kerning(char32_t left, char32_t right) const {
  return TTF_GetFontKerningSizeGlyphs32(_handle.get(), left, right);
}

int Font::advance(char32_t codePoint) {
  auto it = _advances.find(codePoint);
  if (it != _advances.end()) return it->second;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  TTF_GlyphMetrics32(_handle.get(), codePoint, &minx, &maxx, &miny, &maxy, &advance);
  return _advances.emplace(codePoint, advance).first->second;
}

const Font::Glyph& Font::glyph(char32_t codePoint) {
  auto it = _glyphs.find(codePoint);
  if (it != _glyphs.end()) return it->second;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0;
  TTF_GlyphMetrics32(_handle.get(), codePoint, &minx, &maxx, &miny, &maxy, &g.advance);
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(
      TTF_RenderGlyph32_Blended(_handle.get(), codePoint, SDL_Color{255, 255, 255, 255}),
      SDL_FreeSurface);
  // Counted even when no picture came back.
  ++rasterised;
  if (picture) {
    // The picture starts at the pen (or at the ink, when the glyph reaches left of the pen)
    // and at the line's top; keep only its ink.
    SDL_Rect ink = inkBounds(picture.get());
    if (ink.w > 0) {
      GlyphAtlas::Slot slot =
          _atlas.add(picture.get(), {float(ink.x), float(ink.y), float(ink.w), float(ink.h)});
      g.page = slot.page;
      g.atlasX = int(slot.rect.x);
      g.atlasY = int(slot.rect.y);
      g.w = ink.w;
      g.h = ink.h;
      // With minx -2 and ink at column 0 the offset is -2; with minx 3 and ink at column 3 it is
      // 3.
      g.offsetX = (minx < 0 ? minx : 0) + ink.x;
      g.offsetY = ink.y;
    }
  }
  // Inkless glyphs are stored too, with page -1, so they are not rendered again. References into
  // an unordered_map survive later insertions.
  return _glyphs.emplace(codePoint, g).first->second;
}

}  // namespace engine
