#pragma once

#include <string>
#include <vector>

#include "engine/DisplayObject.hpp"

namespace engine {

class FontLibrary;

class Font;

enum class TextAlign { Left, Center, Right };

struct TextFormat {
  float size = 20;  // points
  bool bold = false;
  unsigned color = 0xFFFFFF;
  TextAlign align = TextAlign::Left;  // of the lines against each other
  // A rim of this colour and thickness (points) around every glyph, so that the text reads over
  // a busy picture; 0: none.
  float outline = 0;
  unsigned outlineColor = 0x000000;
};

// A text in one format: UTF-8, lines broken at '\n' and, with a maximum width, between words
// (a word wider than the maximum is broken between letters). Its size is that of the laid-out
// text: the widest line, and one line height per line (an empty text is one empty line).
//
// The text is rasterised at the stage's scale (screen pixels per point), so it stays crisp on
// any screen: glyphs come from the shared glyph atlas, each rasterised once per font and pixel
// size, and a change of text only lays the quads out again.
class TextField : public DisplayObject {
 public:
  explicit TextField(std::string text = {}, TextFormat format = {});

  const std::string& text() const { return _text; }
  void setText(std::string text);
  const TextFormat& format() const { return _format; }
  void setFormat(const TextFormat& format);
  void setColor(unsigned rgb) { _format.color = rgb; }
  // 0: no wrapping.
  float maxWidth() const { return _maxWidth; }
  void setMaxWidth(float points);

  // Size of the laid-out text in points (unscaled, unrotated).
  float textWidth() const;
  float textHeight() const;
  int lineCount() const;
  // Characters of the text that the face cannot draw (they show as boxes).
  std::u32string missingGlyphs() const;

  using DisplayObject::bounds;
  Rect bounds(const DisplayObject* space) const override;
  void render(Painter& painter, const Matrix& m, float alpha) override;

 private:
  struct Quad {
    int page;
    float x, y, w, h;      // points
    float u0, v0, u1, v1;  // in the atlas page
  };
  // What the text is set with: its stage's fonts and pixels per point; none and 1 on no stage
  // (measured empty until it joins one).
  struct Setting {
    FontLibrary* fonts = nullptr;
    float scale = 1;
  };
  Setting setting() const;
  void layoutIfStale() const;
  void layout(const Setting& setting) const;

  std::string _text;
  TextFormat _format;
  float _maxWidth = 0;

  // The layout, made when first needed and again after a change or a change of setting.
  mutable bool _dirty = true;
  mutable float _scale = 0;
  mutable FontLibrary* _fonts = nullptr;
  mutable float _width = 0, _height = 0;
  mutable int _lines = 1;
  mutable std::vector<Quad> _quads;
};

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace engine
