#include "engine/Image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Texture.hpp"

namespace engine {

Rect transformedBounds(const DisplayObject& node, const DisplayObject* space, float w, float h) {
  Matrix m = node.transformationMatrixTo(space);
  Point corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Point& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

Image::Image(const Texture* texture)
    : Image(texture, texture ? texture->width() : 0, texture ? texture->height() : 0) {}

Image::Image(const Texture* texture, float naturalWidth, float naturalHeight)
    : _naturalWidth(naturalWidth), _naturalHeight(naturalHeight), _texture(texture) {}

void Image::setTexture(const Texture* texture) { _texture = texture; }

void Image::readjustSize() {
  if (!_texture) return;
  _naturalWidth = _texture->width();
  _naturalHeight = _texture->height();
}

Rect Image::bounds(const DisplayObject* space) const {
  return transformedBounds(*this, space, _naturalWidth, _naturalHeight);
}

void Image::render(Painter& painter, const Matrix& m, float alpha) {
  painter.drawQuad(m, _naturalWidth, _naturalHeight, _texture, 0, 0, 1, 1, _color, alpha, _blend);
}

Quad::Quad(float width, float height, unsigned rgb) : Image(nullptr, width, height) { setColor(rgb); }

TiledImage::TiledImage(const Texture* texture, float width, float height) : Image(texture, width, height) {
  setBlendMode(BlendMode::None);
}

void TiledImage::render(Painter& painter, const Matrix& m, float alpha) {
  const Texture* tex = texture();
  if (!tex || tex->width() <= 0 || tex->height() <= 0) {
    Image::render(painter, m, alpha);
    return;
  }
  const float tw = tex->width(), th = tex->height();
  for (float ty = 0; ty < _naturalHeight; ty += th) {
    float h = std::min(th, _naturalHeight - ty);
    for (float tx = 0; tx < _naturalWidth; tx += tw) {
      float w = std::min(tw, _naturalWidth - tx);
      Matrix local = m * Matrix{1, 0, 0, 1, tx, ty};
      painter.drawQuad(local, w, h, tex, 0, 0, w / tw, h / th, color(), alpha, blendMode());
    }
  }
}

}  // namespace engine
