#pragma once

#include <memory>
#include <unordered_map>

struct _TTF_Font;

namespace engine {

class GlyphAtlas;

// One typeface at one pixel size. Glyphs are rasterised on first use into the shared atlas and
// kept; all metrics are in pixels of that size.
class Font {
 public:
  struct Glyph {
    int page = -1;  // atlas page, -1 for glyphs without ink (spaces)
    int atlasX = 0, atlasY = 0, w = 0, h = 0;
    int offsetX = 0;  // ink's left edge from the pen position
    int offsetY = 0;  // ink's top edge from the line's top
    int advance = 0;
  };

  struct Deleter {
    void operator()(_TTF_Font* font) const;
  };
  using Handle = std::unique_ptr<_TTF_Font, Deleter>;

  // The atlas is borrowed; it outlives the font (both belong to the font library).
  Font(Handle handle, int pixelSize, GlyphAtlas& atlas);

  int pixelSize() const { return _pixelSize; }
  int ascent() const { return _ascent; }
  int lineHeight() const { return _lineHeight; }
  // The glyph of a code point; a character the face lacks gets its "missing" box.
  const Glyph& glyph(char32_t codePoint);
  // Extra advance between two neighbours (usually 0 or negative).
  int kerning(char32_t left, char32_t right) const;
  // The advance alone, without rasterising the glyph (cached).
  int advance(char32_t codePoint);
  bool provides(char32_t codePoint) const;

  // How many glyphs every font together has rasterised so far.
  static std::size_t glyphsRasterised();

 private:
  Handle _handle;
  int _pixelSize;
  int _ascent;
  int _lineHeight;
  GlyphAtlas& _atlas;
  std::unordered_map<char32_t, Glyph> _glyphs;
  std::unordered_map<char32_t, int> _advances;
};

}  // namespace engine
