#pragma once

#include <optional>

#include "engine/Geometry.hpp"
#include "engine/Sprite.hpp"

namespace zandrel::ombrisk::core {

// The base of traps: while active, a trap kills the ship whose centre lies in its box or, for a
// trap without a box, strictly closer than its radius. Shots and bombs do not touch traps.
class Trap : public engine::Sprite {
 public:
  Trap(double x, double y);

  // A kind moves, animates or switches `active` here.
  virtual void update(double passedTime);

  const std::optional<engine::Rect>& collisionBounds() const { return _collisionBounds; }
  int radius() const { return _radius; }
  bool disposeOnUpdate() const { return _disposeOnUpdate; }
  bool active() const { return _active; }

 protected:
  std::optional<engine::Rect> _collisionBounds;
  int _radius = 0;
  bool _disposeOnUpdate = false;
  bool _active = false;
};

}  // namespace zandrel::ombrisk::core
