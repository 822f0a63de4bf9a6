/*
 * Defines an enemy that, once it can hurt, keeps turning and moving a little at each update, so
 * its path closes into a circle.
 */
#include "arena/enemies/Staty.hpp"

namespace zandrel::ombrisk::enemies {

Staty::Staty(core::WorldServices& services, double x, double y) : Enemy(services, x, y) {
  _spawn({-29.5f, -29.5f, 59, 59}, 1, "staty", -29.5f, -29.5f, "staty");
}

std::unique_ptr<core::Enemy> Staty::create(core::WorldServices& services, double x, double y,
                                           std::span<const double>) {
  return std::make_unique<Staty>(services, x, y);
}

void Staty::update(core::Mode&, double passedTime) {
  if (!_canHurt) return;
  // Speed over turning rate gives the circle's radius: 20 / 0.5 = 40 points.
  setRotation(float(rotation() + passedTime / 2));
  _move(rotation(), 20 * passedTime);
}

void Staty::kill(bool killedByPlayer) {
  _beginKill(0xFF1467);
  _countKill(killedByPlayer, "statys");
}

}  // namespace zandrel::ombrisk::enemies
