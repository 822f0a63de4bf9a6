/*
 * Steers an enemy that closes in slowly on the ship and swerves fast when a shot is near. The
 * heading to the ship is set first because both kinds of movement are measured from it.
 */
#include "arena/enemies/Smarty.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "arena/core/Mode.hpp"
#include "arena/objects/PlayerAmmo.hpp"

namespace zandrel::ombrisk::enemies {

namespace {
constexpr double pi = std::numbers::pi;
}

Smarty::Smarty(core::WorldServices& services, double x, double y) : Enemy(services, x, y) {
  _spawn({-19, -29.5f, 38, 59}, 6, "smarty", -29.5f, -47, "smarty");
}

std::unique_ptr<core::Enemy> Smarty::create(core::WorldServices& services, double x, double y,
                                            std::span<const double>) {
  return std::make_unique<Smarty>(services, x, y);
}

void Smarty::update(core::Mode& world, double passedTime) {
  setRotation(float(_headingTo(world)));
  if (_canHurt) {
    // Only the first shot within reach counts, wherever it is going.
    const objects::PlayerAmmo* threat = world.firstShotWithin(x(), y());
    if (threat) {
      const double d = rotation();
      // With d at 1 and the shot's rotation at 0.5 the difference is positive, so the sidestep
      // turns by +pi / 4.
      const double side = d - threat->rotation() > 0 ? pi / 4 : -pi / 4;
      _move(d + side, 400 * passedTime);
      // Backing off at the same speed cancels the sidestep's forward part: per second about 283
      // points sideways and 117 away from the ship remain.
      _move(d - pi, 400 * passedTime);
    } else {
      _move(rotation(), 80 * passedTime);
    }
  }
  // A swerve may cross the border, so the position is brought back after the moves.
  setPosition(std::clamp(x(), 0.f, float(world.config.width)),
              std::clamp(y(), 0.f, float(world.config.height)));
}

void Smarty::kill(bool killedByPlayer) {
  _beginKill(0x17D3FF);
  _countKill(killedByPlayer, "smartys");
}

}  // namespace zandrel::ombrisk::enemies
