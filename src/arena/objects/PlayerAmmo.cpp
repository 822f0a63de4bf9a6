#include "arena/objects/PlayerAmmo.hpp"

#include <cmath>

#include "engine/Image.hpp"

namespace zandrel::ombrisk::objects {

PlayerAmmo::PlayerAmmo(core::WorldServices& services, double x, double y, double orientation) {
  auto* image = addChild(std::make_unique<engine::Image>(services.texture("ammo")));
  image->setPosition(-18.5f, -6.f);
  setPosition(float(x), float(y));
  setRotation(float(orientation));
}

void PlayerAmmo::step(double passedTime) {
  double h = rotation();
  setPosition(float(x() + std::cos(h) * 1000 * passedTime),
              float(y() + std::sin(h) * 1000 * passedTime));
  lifetime += passedTime;
}

}  // namespace zandrel::ombrisk::objects
