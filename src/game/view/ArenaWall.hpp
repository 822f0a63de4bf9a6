#pragma once

#include "engine/DisplayObject.hpp"

namespace zandrel::ombrisk::view {

// The arena's wall: a thin bright line along the border of the floor with a soft glow on both
// sides, drawn additively so it lights what lies beneath. It only shows; nothing touches it.
class ArenaWall : public engine::DisplayObject {
 public:
  ArenaWall(float width, float height);

  using engine::DisplayObject::bounds;
  engine::Rect bounds(const engine::DisplayObject* space) const override;
  void render(engine::Painter& painter, const engine::Matrix& m, float alpha) override;

 private:
  float _width, _height;
};

}  // namespace zandrel::ombrisk::view
