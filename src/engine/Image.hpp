#pragma once

#include <vector>

#include "engine/DisplayObject.hpp"
#include "engine/Painter.hpp"

namespace engine {

class Texture;

// A rectangle drawn with a texture (or a solid colour when it has none). Its natural size is
// the texture's size in points; width and height scale it.
class Image : public DisplayObject {
 public:
  // The texture is borrowed: the asset manager that serves it outlives every image.
  explicit Image(const Texture* texture);

  const Texture* texture() const { return _texture; }
  unsigned color() const { return _color; }
  void setColor(unsigned rgb) { _color = rgb; }
  BlendMode blendMode() const { return _blend; }
  void setBlendMode(BlendMode blend) { _blend = blend; }

  using DisplayObject::bounds;
  Rect bounds(const DisplayObject* space) const override;
  void render(Painter& painter, const Matrix& m, float alpha) override;

 protected:
  Image(const Texture* texture, float naturalWidth, float naturalHeight);
  float _naturalWidth;
  float _naturalHeight;

 private:
  const Texture* _texture;
  unsigned _color = 0xFFFFFF;
  BlendMode _blend = BlendMode::Normal;
};

// A solid rectangle of one colour.
class Quad : public Image {
 public:
  Quad(float width, float height, unsigned rgb = 0xFFFFFF);
};

// A texture repeated over a rectangle, drawn opaque (it is a floor, nothing shows through).
class TiledImage : public Image {
 public:
  TiledImage(const Texture* texture, float width, float height);
  void render(Painter& painter, const Matrix& m, float alpha) override;

 private:
  std::vector<float> _cutsX, _cutsY;  // kept from frame to frame
};

// Moves the local x and y cuts of a picture drawn through `m` (local -> stage) onto whole screen
// pixels of the frame `painter` draws, when it is drawn upright. Pieces of one picture that meet
// between two pixels leave a hairline seam on the software renderer.
void snapToScreenPixels(const Painter& painter, const Matrix& m, float* xs, int nx, float* ys,
                        int ny);

// The rectangle (0, 0, w, h) of a leaf in another space.
Rect transformedBounds(const DisplayObject& node, const DisplayObject* space, float w, float h);

}  // namespace engine
