/*
 * Draws a texture as a grid of up to nine quads whose outer rows and columns keep the inset sizes
 * while the middle ones take up the rest. The size setters only store a clamped size, and drawing
 * derives the grid from it each time.
 */
#include "ui/Scale9Image.hpp"

#include <algorithm>

#include "engine/Texture.hpp"

namespace ui {

Scale9Image::Scale9Image(const engine::Texture* texture, Insets insets)
    : engine::Image(texture, texture ? texture->width() : 0, texture ? texture->height() : 0),
      _insets(insets) {}

void Scale9Image::setWidth(float width) {
  _naturalWidth = std::max(width, _insets.left + _insets.right);
}
void Scale9Image::setHeight(float height) {
  _naturalHeight = std::max(height, _insets.top + _insets.bottom);
}

void Scale9Image::render(engine::Painter& painter, const engine::Matrix& m, float alpha) {
  const engine::Texture* tex = texture();
  if (!tex || tex->width() <= 0 || tex->height() <= 0) {
    engine::Image::render(painter, m, alpha);
    return;
  }
  const float tw = tex->width(), th = tex->height();
  // Columns and rows: edges in the image (x) and in the texture (u), both in points.
  float xs[4] = {0, _insets.left, _naturalWidth - _insets.right, _naturalWidth};
  // With corners of 22, a 64-point texture drawn 100 wide has image edges 0, 22, 78, 100 and
  // texture edges 0, 22, 42, 64: the middle 20 points stretch to 56.
  const float us[4] = {0, _insets.left, tw - _insets.right, tw};
  float ys[4] = {0, _insets.top, _naturalHeight - _insets.bottom, _naturalHeight};
  const float vs[4] = {0, _insets.top, th - _insets.bottom, th};
  // Neighbouring cells share these edges, so snapping them before the sizes are taken keeps the
  // cells joined.
  engine::snapToScreenPixels(painter, m, xs, 4, ys, 4);
  for (int r = 0; r < 3; ++r) {
    float h = ys[r + 1] - ys[r];
    if (h <= 0) continue;
    for (int c = 0; c < 3; ++c) {
      float w = xs[c + 1] - xs[c];
      // At the minimum width the middle column is empty and is skipped.
      if (w <= 0) continue;
      painter.drawQuad(m * engine::Matrix{1, 0, 0, 1, xs[c], ys[r]}, w, h, tex, us[c] / tw,
                       vs[r] / th, us[c + 1] / tw, vs[r + 1] / th, color(), alpha, blendMode());
    }
  }
}

}  // namespace ui
