#include "game/view/ArenaWall.hpp"

#include "engine/Image.hpp"
#include "engine/Painter.hpp"

namespace zandrel::ombrisk::view {

namespace {

struct Stroke {
  float half;  // half the stroke's thickness, points
  unsigned rgb;
  float alpha;
};

// Widest and faintest first, the white-hot core last.
constexpr Stroke strokes[] = {
    {14, 0x1E6FA8, 0.10f}, {8, 0x2A9BE0, 0.16f}, {4, 0x48C8FF, 0.32f}, {1.5f, 0xC8F4FF, 0.9f}};

}  // namespace

ArenaWall::ArenaWall(float width, float height) : _width(width), _height(height) {
  setTouchable(false);
}

engine::Rect ArenaWall::bounds(const engine::DisplayObject* space) const {
  // The floor's rectangle: the glow spills a little past it, over the dark surround.
  return engine::transformedBounds(*this, space, _width, _height);
}

void ArenaWall::render(engine::Painter& painter, const engine::Matrix& m, float alpha) {
  for (const Stroke& s : strokes) {
    const float t = 2 * s.half, a = alpha * s.alpha;
    auto band = [&](float x, float y, float w, float h) {
      painter.drawQuad(m * engine::Matrix{1, 0, 0, 1, x, y}, w, h, s.rgb, a,
                       engine::BlendMode::Add);
    };
    band(-s.half, -s.half, _width + t, t);           // top
    band(-s.half, _height - s.half, _width + t, t);  // bottom
    band(-s.half, s.half, t, _height - t);           // left
    band(_width - s.half, s.half, t, _height - t);   // right
  }
}

}  // namespace zandrel::ombrisk::view
