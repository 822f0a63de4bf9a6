#include "arena/enemies/Lineary.hpp"

#include <numbers>

#include "arena/core/Mode.hpp"
#include "platform/Random.hpp"
#include "world/Math.hpp"

namespace zandrel::ombrisk::enemies {

namespace {
constexpr double pi = std::numbers::pi;
}

Lineary::Lineary(core::WorldServices& services, double x, double y, double heading)
    : Enemy(services, x, y) {
  _spawn({-27.5f, -35, 55, 70}, 2, "lineary", -27.5f, -35, "lineary");
  if (heading <= 0) {
    double r = _services.random().next();
    heading = r > 0.75 ? 0 : r > 0.5 ? pi / 2 : r > 0.25 ? pi : 3 * pi / 2;
  }
  setRotation(float(heading));
}

std::unique_ptr<core::Enemy> Lineary::create(core::WorldServices& services, double x, double y,
                                             std::span<const double> p) {
  return p.empty() ? std::make_unique<Lineary>(services, x, y)
                   : std::make_unique<Lineary>(services, x, y, p[0]);
}

void Lineary::update(core::Mode& world, double passedTime) {
  if (!_canHurt) return;
  // It reverses only at or beyond a border while heading out through it, so one that ends a
  // step on the border, or flies along it, is not turned back out again and always comes in.
  if (headingOut(world)) setRotation(float(rotation() + pi));
  _move(rotation(), 150 * passedTime);
}

bool Lineary::headingOut(const core::Mode& world) const {
  // The heading is stored as a float: a component this small is an axis-aligned zero.
  constexpr double tiny = 1e-6;
  // Inside the arena nothing turns it: the heading is looked at only on or beyond a border.
  if (x() > 0 && x() < world.config.width && y() > 0 && y() < world.config.height) return false;
  double dx, dy;
  world::sincos(rotation(), dy, dx);
  return (x() <= 0 && dx < -tiny) || (x() >= world.config.width && dx > tiny) ||
         (y() <= 0 && dy < -tiny) || (y() >= world.config.height && dy > tiny);
}

void Lineary::kill(bool killedByPlayer) {
  _beginKill(0xFF4B00);
  _countKill(killedByPlayer, "linearys");
}

}  // namespace zandrel::ombrisk::enemies
