/*
 * Defines an enemy that only turns in place while it can hurt; its death is started in the base
 * class, then puts four fragments into the world, and is counted last.
 */
#include "arena/enemies/Splitty.hpp"

#include "arena/core/Mode.hpp"
#include "arena/enemies/SplittyParticle.hpp"

namespace zandrel::ombrisk::enemies {

Splitty::Splitty(core::WorldServices& services, double x, double y) : Enemy(services, x, y) {
  _spawn({-23.5f, -22.5f, 47, 45}, 4, "splitty", -23.5f, -22.5f, "");
}

std::unique_ptr<core::Enemy> Splitty::create(core::WorldServices& services, double x, double y,
                                             std::span<const double>) {
  return std::make_unique<Splitty>(services, x, y);
}

void Splitty::update(core::Mode&, double passedTime) {
  if (_canHurt) setRotation(float(rotation() - 5 * passedTime));
}

void Splitty::kill(bool killedByPlayer) {
  _beginKill(0x541985);
  if (_world && !_world->exitUpdatePlayer()) {
    const double cx = x(), cy = y();
    // The fragments land on the corners of an 80-point square: a death at (100, 100) puts them at
    // (60, 60), (140, 60), (60, 140) and (140, 140).
    const double offsets[4][2] = {{-40, -40}, {40, -40}, {-40, 40}, {40, 40}};
    for (const auto& o : offsets) {
      _world->addEnemy(std::make_unique<SplittyParticle>(_services, cx + o[0], cy + o[1]));
    }
  }
  _countKill(killedByPlayer, "splittys");
}

}  // namespace zandrel::ombrisk::enemies
