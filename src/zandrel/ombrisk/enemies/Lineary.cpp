/*
 * Moves an enemy in a straight line at 150 points per second and turns it round at the arena's
 * borders. The constructor stores the heading as the rotation, and update() steers by that same
 * rotation, so a half turn is all it takes to reverse the course.
 */
#include "zandrel/ombrisk/enemies/Lineary.hpp"

#include <numbers>

#include "platform/Random.hpp"
#include "zandrel/ombrisk/core/Mode.hpp"

namespace zandrel::ombrisk::enemies {

namespace {
constexpr double pi = std::numbers::pi;
}

Lineary::Lineary(double x, double y, double heading) : Enemy(x, y) {
  _spawn({-27.5f, -35, 55, 70}, 2, "lineary", -27.5f, -35, "lineary");
  // Zero or a negative heading asks for a random direction along an axis: a draw of 0.6 gives pi /
  // 2, one of 0.25 gives 3 * pi / 2.
  if (heading <= 0) {
    double r = platform::random().next();
    heading = r > 0.75 ? 0 : r > 0.5 ? pi / 2 : r > 0.25 ? pi : 3 * pi / 2;
  }
  setRotation(float(heading));
}

std::unique_ptr<core::Enemy> Lineary::create(double x, double y, std::span<const double> p) {
  return p.empty() ? std::make_unique<Lineary>(x, y) : std::make_unique<Lineary>(x, y, p[0]);
}

void Lineary::update(core::Mode& world, double passedTime) {
  if (!_canHurt) return;
  // The test looks at the position only: one still on a border turns again next time.
  if (x() <= 0 || x() >= world.config.width || y() <= 0 || y() >= world.config.height) {
    setRotation(float(rotation() + pi));
  }
  _move(rotation(), 150 * passedTime);
}

void Lineary::kill(bool killedByPlayer) {
  _beginKill(0xFF4B00);
  _countKill(killedByPlayer, "linearys");
}

}  // namespace zandrel::ombrisk::enemies
