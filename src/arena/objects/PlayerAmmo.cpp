/*
 * Builds a shot from a picture, a position and a heading, and moves it in a straight line at each
 * step.
 */
#include "arena/objects/PlayerAmmo.hpp"

#include "engine/Image.hpp"
#include "world/Math.hpp"

namespace zandrel::ombrisk::objects {

PlayerAmmo::PlayerAmmo(core::WorldServices& services, double x, double y, double orientation) {
  auto* image = addChild(std::make_unique<engine::Image>(services.texture("ammo")));
  image->setPosition(-18.5f, -6.f);
  setPosition(float(x), float(y));
  setRotation(float(orientation));
}

void PlayerAmmo::step(double passedTime) {
  double sine, cosine;
  world::sincos(rotation(), sine, cosine);
  // Distance depends on time, not on frames: 0.02 s at heading 0 moves the shot 20 points along x.
  setPosition(float(x() + cosine * 1000 * passedTime), float(y() + sine * 1000 * passedTime));
  lifetime += passedTime;
}

}  // namespace zandrel::ombrisk::objects
