/*
 * Alternates between aiming and dashing with one clock shared by both phases. Aiming refreshes the
 * rotation in each update, while a dash leaves it alone and so keeps the last aim.
 */
#include "arena/enemies/Rapidy.hpp"

#include "arena/core/Mode.hpp"
#include "world/Math.hpp"

namespace zandrel::ombrisk::enemies {

Rapidy::Rapidy(core::WorldServices& services, double x, double y) : Enemy(services, x, y) {
  _spawn({-29.5f, -23, 59, 46}, 3, "rapidy", -29.5f, -23, "rapidy");
}

std::unique_ptr<core::Enemy> Rapidy::create(core::WorldServices& services, double x, double y,
                                            std::span<const double>) {
  return std::make_unique<Rapidy>(services, x, y);
}

void Rapidy::update(core::Mode& world, double passedTime) {
  if (!_canHurt) return;
  // Aim for a second, dash for two; the time beyond each threshold is dropped.
  _time += passedTime;
  // This test comes first and zeroes the clock, so a dash that ends here cannot start again below
  // in the same update.
  if (_time >= 2 && _moving) {
    _moving = false;
    _time = 0;
  }
  if (_time >= 1 && !_moving) {
    _moving = true;
    _time = 0;
  }
  if (!_moving) setRotation(float(_headingTo(world)));
  if (_moving) {
    double sine, cosine;
    world::sincos(rotation(), sine, cosine);
    const double nx = x() + cosine * 300 * passedTime;
    const double ny = y() + sine * 300 * passedTime;
    // A step that would leave the arena is refused.
    if (nx > 0 && nx < world.config.width && ny > 0 && ny < world.config.height) {
      setPosition(float(nx), float(ny));
    }
  }
}

void Rapidy::kill(bool killedByPlayer) {
  _beginKill(0xF8B300);
  _countKill(killedByPlayer, "rapidys");
}

}  // namespace zandrel::ombrisk::enemies
