/*
 * Lays a string out as textured glyph quads and draws them. Setters at most mark the layout dirty;
 * the measuring getters and render go through layoutIfStale, which runs layout again once the
 * text, the stage's scale or the font library has changed. layout decodes the UTF-8 text, wraps
 * and aligns it in screen pixels, and stores the quads in points. render then moves the origin
 * onto a whole pixel and draws the quads, the outline copies first.
 */
#include "engine/TextField.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Context.hpp"
#include "engine/Font.hpp"
#include "engine/FontLibrary.hpp"
#include "engine/GlyphAtlas.hpp"
#include "engine/Image.hpp"
#include "engine/Stage.hpp"

namespace engine {

namespace {
// The pixel size whose advances, scaled, place the glyphs of every size.
constexpr int metricsSize = 256;
}  // namespace

// The lead byte tells how many continuation bytes follow, and each of those adds six bits: C3 A9
// gives 3, then 3 * 64 + 0x29 = 0xE9. A malformed or cut-off sequence yields one U+FFFD and skips
// a single byte, so decoding picks up again at the next one.
std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    if ((c >> 5) == 0x6) {
      extra = 1, cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      extra = 2, cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      extra = 3, cp = c & 0x07;
    }
    // i + extra is the sequence's last byte; checking it here keeps the loop below from reading
    // past the end.
    bool ok = extra > 0 && i + extra < n;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

TextField::TextField(std::string text, TextFormat format)
    : _text(std::move(text)), _format(format) {}

void TextField::setText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  _dirty = true;
}

// Colours and outline are read at drawing time, so a change to them alone keeps the layout.
void TextField::setFormat(const TextFormat& format) {
  if (format.size != _format.size || format.bold != _format.bold || format.align != _format.align)
    _dirty = true;
  _format = format;
}

void TextField::setMaxWidth(float points) {
  if (points == _maxWidth) return;
  _maxWidth = points;
  _dirty = true;
}

TextField::Setting TextField::setting() const {
  Context* context = this->context();
  if (!context) return {};
  float scale = stage()->contentScale();
  // A stage without a usable width must not pass a zero, infinite or NaN scale on to the divisions
  // in layout.
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  return {&context->fonts(), std::clamp(scale, 0.25f, 8.0f)};
}

// The scale and the fonts can change without a setter being called, so both are compared on each
// use.
void TextField::layoutIfStale() const {
  const Setting now = setting();
  if (_dirty || _scale != now.scale || _fonts != now.fonts) layout(now);
}

float TextField::textWidth() const {
  layoutIfStale();
  return _width;
}

float TextField::textHeight() const {
  layoutIfStale();
  return _height;
}

int TextField::lineCount() const {
  layoutIfStale();
  return _lines;
}

// Lists a character once for each time it occurs; without a font, every character but the line
// breaks counts as missing.
std::u32string TextField::missingGlyphs() const {
  std::u32string missing;
  FontLibrary* fonts = setting().fonts;
  Font* font =
      fonts ? fonts->font(_format.bold, std::max(1, int(std::lround(_format.size)))) : nullptr;
  for (char32_t cp : decodeUtf8(_text)) {
    if (cp == U'\n') continue;
    if (!font || !font->provides(cp)) missing.push_back(cp);
  }
  return missing;
}

void TextField::layout(const Setting& setting) const {
  const float scale = setting.scale;
  _scale = scale;
  _fonts = setting.fonts;
  _dirty = false;
  _quads.clear();
  // The font is picked in screen pixels: size 20 at scale 1.5 asks for 30.
  const int px = std::max(1, int(std::lround(_format.size * scale)));
  Font* font = _fonts ? _fonts->font(_format.bold, px) : nullptr;
  if (!font) {
    _width = 0;
    _height = _format.size * 1.2f;
    _lines = 1;
    return;
  }
  const float maxPx = _maxWidth > 0 ? std::floor(_maxWidth * scale) : 0;

  // Advances and kerning come from the face at a large size, scaled down: whole-pixel advances
  // of a small size add up their rounding and open gaps inside words ("meil leur"). The pen
  // moves in fractions of a pixel; each glyph's picture lands on the nearest whole pixel.
  Font* metrics = _fonts->font(_format.bold, metricsSize);
  if (!metrics) metrics = font;
  // For text at 32 pixels with metrics at 256 this is 0.125, so an advance of 140 becomes 17.5.
  const float unit = float(px) / float(metrics->pixelSize());
  auto advance = [&](char32_t cp) { return float(metrics->advance(cp)) * unit; };
  auto kerning = [&](char32_t left, char32_t right) {
    return float(metrics->kerning(left, right)) * unit;
  };
  auto measure = [&](std::u32string_view word) {
    float w = 0;
    char32_t prev = 0;
    for (char32_t cp : word) {
      if (prev) w += kerning(prev, cp);
      w += advance(cp);
      prev = cp;
    }
    return w;
  };
  const float spaceAdvance = advance(U' ');

  // A character and its pen position, in pixels from the start of its line, before alignment.
  struct Placed {
    char32_t cp;
    float x;
  };
  std::vector<std::vector<Placed>> lines;
  std::vector<float> widths;

  // Greedy wrapping of one paragraph within `limit` pixels (0: none); appends its lines when
  // `keep` is set and returns how many it made.
  auto wrap = [&](std::u32string_view paragraph, float limit, bool keep) {
    std::vector<Placed> line;
    float penX = 0;
    int made = 0;
    // The spaces before the next word are not yet in penX when a line breaks, so they never widen
    // the finished line.
    auto commit = [&] {
      ++made;
      if (keep) {
        lines.push_back(std::move(line));
        widths.push_back(penX);
      }
      line.clear();
      penX = 0;
    };
    // Spaces at the start of a paragraph indent its first line; those at a wrap are dropped.
    bool firstLine = true;
    std::size_t i = 0;
    while (i < paragraph.size()) {
      std::size_t s = i;
      while (i < paragraph.size() && paragraph[i] == U' ') ++i;
      float spaces = float(i - s) * spaceAdvance;
      std::size_t w0 = i;
      while (i < paragraph.size() && paragraph[i] != U' ') ++i;
      std::u32string_view word = paragraph.substr(w0, i - w0);
      if (word.empty()) break;  // trailing spaces take no room
      float wordWidth = measure(word);
      // With a limit of 100, the pen at 60, 5 of spaces and a word of 45, the sum is 110 and the
      // word starts a new line.
      if (!line.empty() && limit > 0 && penX + spaces + wordWidth > limit) {
        commit();
        firstLine = false;
        spaces = 0;
      } else if (line.empty() && !firstLine) {
        spaces = 0;
      }
      penX += spaces;
      const bool breakLetters = limit > 0 && wordWidth > limit;
      char32_t prev = 0;
      for (char32_t cp : word) {
        float kern = prev ? kerning(prev, cp) : 0;
        float step = advance(cp);
        // Every line takes at least one letter, even one wider than the limit, so no empty lines
        // are made here.
        if (breakLetters && !line.empty() && penX + kern + step > limit) {
          commit();
          firstLine = false;
          // The letter before now stands on another line, so there is no pair to kern.
          kern = 0;
        }
        penX += kern;
        line.push_back({cp, penX});
        penX += step;
        prev = cp;
      }
      firstLine = false;
    }
    // Runs for an empty paragraph too, so blank lines and empty text still count as a line.
    commit();
    return made;
  };

  std::u32string text = decodeUtf8(_text);
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(U'\n', start);
    std::u32string_view paragraph(text.data() + start,
                                  (end == std::u32string::npos ? text.size() : end) - start);
    float limit = maxPx;
    if (limit > 0) {
      // Balanced lines: the narrowest width that needs no more lines than the full width does,
      // so the last line is not left with a lone word. Only while every word fits whole.
      const int count = wrap(paragraph, limit, false);
      float widest = 0;
      for (std::size_t i = 0; i < paragraph.size();) {
        std::size_t j = paragraph.find(U' ', i);
        if (j == std::u32string_view::npos) j = paragraph.size();
        widest = std::max(widest, measure(paragraph.substr(i, j - i)));
        i = j + 1;
      }
      if (count > 1 && widest <= limit) {
        // Halving search in which `high` is always a width known to need no more than `count`
        // lines. From 100 to 300 it takes nine steps to bring the gap below half a pixel.
        float low = widest, high = limit;
        for (int step = 0; step < 12 && high - low > 0.5f; ++step) {
          const float middle = (low + high) / 2;
          if (wrap(paragraph, middle, false) <= count) {
            high = middle;
          } else {
            low = middle;
          }
        }
        limit = high;
      }
    }
    wrap(paragraph, limit, true);
    if (end == std::u32string::npos) break;
    start = end + 1;
  }

  // Lines are aligned within the widest one, not within the maximum width: for widths 100 and 60,
  // the shorter line moves by 20 when centred and by 40 when set right.
  float block = 0;
  for (float w : widths) block = std::max(block, w);
  const float toPoints = 1.0f / scale;
  const float page = float(GlyphAtlas::pageSize);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const float offset = _format.align == TextAlign::Center  ? (block - widths[l]) / 2
                         : _format.align == TextAlign::Right ? block - widths[l]
                                                             : 0;
    int top = int(l) * font->lineHeight();
    for (const Placed& p : lines[l]) {
      const Font::Glyph& g = font->glyph(p.cp);
      // A glyph without a picture gets no quad, but its advance has already moved the pen.
      if (g.page < 0) continue;
      // Rounded in pixels first, then turned into points: a pen at 10.4 with offsetX 1 at scale 2
      // gives 5.5 points.
      _quads.push_back({g.page, (std::round(offset + p.x) + float(g.offsetX)) * toPoints,
                        float(top + g.offsetY) * toPoints, float(g.w) * toPoints,
                        float(g.h) * toPoints, float(g.atlasX) / page, float(g.atlasY) / page,
                        float(g.atlasX + g.w) / page, float(g.atlasY + g.h) / page});
    }
  }
  _lines = int(lines.size());
  // Rounded up to a whole pixel: a block of 100.2 pixels at scale 2 is 50.5 points wide.
  _width = std::ceil(block) * toPoints;
  _height = float(_lines * font->lineHeight()) * toPoints;
}

Rect TextField::bounds(const DisplayObject* space) const {
  return transformedBounds(*this, space, textWidth(), textHeight());
}

void TextField::render(Painter& painter, const Matrix& m, float alpha) {
  layoutIfStale();
  if (_quads.empty()) return;
  Matrix placed = m;
  {
    // Put the text's origin on a whole screen pixel, so glyphs land on pixels and stay sharp.
    const Matrix& toScreen = painter.toScreen();
    Matrix s = toScreen * m;
    // Only for text that is neither rotated, skewed nor mirrored by the screen matrix. The shift
    // is divided by the screen scale because toScreen is applied after it: an origin at 10.3 with
    // scale 2 moves by -0.15.
    if (s.b == 0 && s.c == 0 && toScreen.a > 0 && toScreen.d > 0) {
      placed.tx += (std::round(s.tx) - s.tx) / toScreen.a;
      placed.ty += (std::round(s.ty) - s.ty) / toScreen.d;
    }
  }
  // _fonts is set here: layout makes quads only once it has found a font.
  GlyphAtlas& atlas = _fonts->atlas();
  // Draws all the quads shifted by (dx, dy) in points, looking the texture up only when the page
  // changes from one quad to the next.
  auto pass = [&](float dx, float dy, unsigned rgb) {
    int page = -1;
    const Texture* texture = nullptr;
    for (const Quad& q : _quads) {
      if (q.page != page) {
        page = q.page;
        texture = atlas.texture(page);
      }
      if (!texture) continue;
      painter.drawQuad(placed * Matrix{1, 0, 0, 1, q.x + dx, q.y + dy}, q.w, q.h, texture, q.u0,
                       q.v0, q.u1, q.v1, rgb, alpha, BlendMode::Normal);
    }
  };
  if (_format.outline > 0) {
    // The rim: the glyphs in the outline colour, pushed out in eight directions underneath.
    const float o = _format.outline, d = o * 0.7071f;
    const float rim[8][2] = {{o, 0}, {-o, 0}, {0, o}, {0, -o}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    for (const auto& offset : rim) pass(offset[0], offset[1], _format.outlineColor);
  }
  // Last, so that no glyph's rim covers the face of its neighbour.
  pass(0, 0, _format.color);
}

}  // namespace engine
