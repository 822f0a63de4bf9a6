#pragma once

#include "arena/core/WorldServices.hpp"
#include "engine/Geometry.hpp"
#include "engine/Sprite.hpp"

namespace engine {
class Image;
}

namespace zandrel::ombrisk::objects {

// A bomb lying in the arena. When the ship touches it the world sets it off and kills every
// enemy within its radius; the bomb itself only shows the blast, then asks to be removed.
class Bomb : public engine::Sprite {
 public:
  Bomb(core::WorldServices& services, double x, double y);

  // Shows the blast: it grows for 0.25 s, fades for 1 s, then the bomb is flagged.
  void explode();

  bool disposeOnUpdate() const { return _disposeOnUpdate; }
  bool exploded() const { return _exploded; }
  const engine::Rect& collisionBounds() const { return _collisionBounds; }
  double radius() const { return _radius; }

 protected:
  void _remove();
  void _dispose();

  core::WorldServices& _services;
  bool _disposeOnUpdate = false;
  bool _exploded = false;
  double _radius = 500;
  // Created with the bomb, added only when it goes off; owned here until then.
  std::unique_ptr<engine::Image> _pendingExplosion;
  engine::Image* _explosion = nullptr;
  engine::Rect _collisionBounds{-25, -25, 50, 50};
};

}  // namespace zandrel::ombrisk::objects
