#pragma once

#include "arena/core/WorldServices.hpp"
#include "engine/Geometry.hpp"
#include "engine/Sprite.hpp"

namespace zandrel::ombrisk::core {

class Mode;

// A pickup lying in the arena until the ship's centre enters its 50x50 box.
class Item : public engine::Sprite {
 public:
  Item(WorldServices& services, double x, double y);

  // Marks the pickup used and flagged; each kind then applies its effect to the world.
  virtual void useIt(Mode& mode);

  bool disposeOnUpdate() const { return _disposeOnUpdate; }
  bool used() const { return _used; }
  const engine::Rect& collisionBounds() const { return _collisionBounds; }

 protected:
  // Adds the kind's 25x25 image, centred.
  void _addImage(const char* texture);

  WorldServices& _services;
  bool _disposeOnUpdate = false;
  bool _used = false;
  engine::Rect _collisionBounds{-25, -25, 50, 50};
};

}  // namespace zandrel::ombrisk::core
