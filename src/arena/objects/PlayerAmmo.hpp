#pragma once

#include "arena/core/WorldServices.hpp"
#include "engine/Sprite.hpp"

namespace zandrel::ombrisk::objects {

// One shot: a point flying 1,000 points per second along its heading.
class PlayerAmmo : public engine::Sprite {
 public:
  PlayerAmmo(core::WorldServices& services, double x, double y, double orientation);

  // Moves the shot and adds the time to its lifetime.
  void step(double passedTime);

  // Seconds flown; the world removes the shot once this reaches the mode's shot lifetime.
  double lifetime = 0;
};

}  // namespace zandrel::ombrisk::objects
