/*
 * Steers an enemy by turning it to the ship first and then moving it along that fresh rotation, so
 * the path bends with each update as the ship moves.
 */
#include "arena/enemies/Followy.hpp"

namespace zandrel::ombrisk::enemies {

Followy::Followy(core::WorldServices& services, double x, double y) : Enemy(services, x, y) {
  _spawn({-29.5f, -47, 59, 94}, 2, "followy", -29.5f, -47, "followy");
}

std::unique_ptr<core::Enemy> Followy::create(core::WorldServices& services, double x, double y,
                                             std::span<const double>) {
  return std::make_unique<Followy>(services, x, y);
}

void Followy::update(core::Mode& world, double passedTime) {
  // It faces the ship in every state, its burst included.
  setRotation(float(_headingTo(world)));
  // Only the step waits for `_canHurt`; the turn above does not.
  if (_canHurt) _move(rotation(), 150 * passedTime);
}

void Followy::kill(bool killedByPlayer) {
  _beginKill(0x00BD01);
  _countKill(killedByPlayer, "followys");
}

}  // namespace zandrel::ombrisk::enemies
