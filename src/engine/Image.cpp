/*
 * Draws textured or solid rectangles and floors of repeated tiles, with two geometry helpers: one
 * turns a local box into bounds in another space, the other moves local cuts onto whole screen
 * pixels. An image hands its whole natural size to the painter as one picture. A tiled image
 * rebuilds its cuts on each render, snaps them, then draws one quad for each cell between
 * neighbouring cuts.
 */
#include "engine/Image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Painter.hpp"
#include "engine/Texture.hpp"

namespace engine {

Rect transformedBounds(const DisplayObject& node, const DisplayObject* space, float w, float h) {
  Matrix m = node.transformationMatrixTo(space);
  Point corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  // All four corners count, because under a rotation any of them can be the extreme one; the
  // result is the upright box around the turned one.
  for (const Point& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void snapToScreenPixels(const Painter& painter, const Matrix& m, float* xs, int nx, float* ys,
                        int ny) {
  const Matrix s = painter.toScreen() * m;
  // With rotation or skew a screen x depends on both local axes, so single cuts cannot be snapped;
  // a zero scale would divide by zero below.
  if (s.b != 0 || s.c != 0 || s.a == 0 || s.d == 0) return;
  // Goes to the screen, rounds, and comes back to local units: with scale 1.5 and offset 0.25, a
  // cut at 3 lands on 4.75, rounds to 5 and returns as about 3.17.
  for (int i = 0; i < nx; ++i) xs[i] = (std::round(s.a * xs[i] + s.tx) - s.tx) / s.a;
  for (int i = 0; i < ny; ++i) ys[i] = (std::round(s.d * ys[i] + s.ty) - s.ty) / s.d;
}

// Without a texture the natural size is 0 by 0, so a solid rectangle has to use the sized
// constructor, as Quad does.
Image::Image(const Texture* texture)
    : Image(texture, texture ? texture->width() : 0, texture ? texture->height() : 0) {}

Image::Image(const Texture* texture, float naturalWidth, float naturalHeight)
    : _naturalWidth(naturalWidth), _naturalHeight(naturalHeight), _texture(texture) {}

Rect Image::bounds(const DisplayObject* space) const {
  return transformedBounds(*this, space, _naturalWidth, _naturalHeight);
}

void Image::render(Painter& painter, const Matrix& m, float alpha) {
  painter.drawPicture(m, _naturalWidth, _naturalHeight, _texture, _color, alpha, _blend);
}

Quad::Quad(float width, float height, unsigned rgb) : Image(nullptr, width, height) {
  setColor(rgb);
}

TiledImage::TiledImage(const Texture* texture, float width, float height)
    : Image(texture, width, height) {
  setBlendMode(BlendMode::None);
}

void TiledImage::render(Painter& painter, const Matrix& m, float alpha) {
  const Texture* tex = texture();
  // A tile size of 0 would keep the cut loops below from ever advancing.
  if (!tex || tex->width() <= 0 || tex->height() <= 0) {
    Image::render(painter, m, alpha);
    return;
  }
  const float tw = tex->width(), th = tex->height();
  // The cuts between tiles, each on a whole screen pixel so that neighbours meet without a gap;
  // a tile's picture is stretched by less than a pixel to reach them.
  std::vector<float>& xs = _cutsX;
  std::vector<float>& ys = _cutsY;
  xs.clear();
  ys.clear();
  // A width of 100 with tiles of 32 gives cuts at 0, 32, 64, 96 and 100, so four columns.
  for (float tx = 0; tx < _naturalWidth; tx += tw) xs.push_back(tx);
  xs.push_back(_naturalWidth);
  for (float ty = 0; ty < _naturalHeight; ty += th) ys.push_back(ty);
  ys.push_back(_naturalHeight);
  snapToScreenPixels(painter, m, xs.data(), int(xs.size()), ys.data(), int(ys.size()));
  for (std::size_t r = 0; r + 1 < ys.size(); ++r) {
    const float v = std::min(th, _naturalHeight - float(r) * th) / th;
    for (std::size_t c = 0; c + 1 < xs.size(); ++c) {
      // The share of the tile shown comes from the unsnapped sizes: in that example the last
      // column has 4 of 32 left, so u is 0.125 and the picture is cut off rather than squeezed.
      const float u = std::min(tw, _naturalWidth - float(c) * tw) / tw;
      Matrix local = m * Matrix{1, 0, 0, 1, xs[c], ys[r]};
      painter.drawQuad(local, xs[c + 1] - xs[c], ys[r + 1] - ys[r], tex, 0, 0, u, v, color(), alpha,
                       blendMode());
    }
  }
}

}  // namespace engine
