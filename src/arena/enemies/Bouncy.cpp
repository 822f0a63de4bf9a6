/*
 * Moves an enemy along its own rotation, which doubles as its heading. Each update tests the
 * border before it moves, so a step may end outside and the turn follows in the next update. While
 * `_canHurt` is false it neither turns nor moves.
 */
#include "arena/enemies/Bouncy.hpp"

#include <numbers>

#include "arena/core/Mode.hpp"
#include "platform/Random.hpp"

namespace zandrel::ombrisk::enemies {

namespace {
constexpr double pi = std::numbers::pi;
}

Bouncy::Bouncy(core::WorldServices& services, double x, double y, double heading)
    : Enemy(services, x, y) {
  _spawn({-29.5f, -29.5f, 59, 59}, 5, "bouncy", -29.5f, -29.5f, "lineary");
  // Exactly 0 also counts as no heading; a draw of 0.6 then picks 3 * pi / 4.
  if (heading <= 0) {
    double r = _services.random().next();
    heading = r > 0.75 ? pi / 4 : r > 0.5 ? 3 * pi / 4 : r > 0.25 ? 5 * pi / 4 : 7 * pi / 4;
  }
  setRotation(float(heading));
}

std::unique_ptr<core::Enemy> Bouncy::create(core::WorldServices& services, double x, double y,
                                            std::span<const double> p) {
  return p.empty() ? std::make_unique<Bouncy>(services, x, y)
                   : std::make_unique<Bouncy>(services, x, y, p[0]);
}

void Bouncy::update(core::Mode& world, double passedTime) {
  if (!_canHurt) return;
  if (x() <= 0 || x() >= world.config.width || y() <= 0 || y() >= world.config.height) {
    setRotation(float(rotation() + pi / 2));
    // The gain stays for good and has no upper limit: two turns raise 150 to 250.
    _speed += 50;
  }
  _move(rotation(), _speed * passedTime);
}

void Bouncy::kill(bool killedByPlayer) {
  _beginKill(0xFF0000);
  _countKill(killedByPlayer, "bouncys");
}

}  // namespace zandrel::ombrisk::enemies
