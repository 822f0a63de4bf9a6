/*
 * Defines a chaser that, once it can hurt, takes a fresh heading from the base class at each
 * update and moves along it.
 */
#include "arena/enemies/SplittyParticle.hpp"

namespace zandrel::ombrisk::enemies {

SplittyParticle::SplittyParticle(core::WorldServices& services, double x, double y)
    : Enemy(services, x, y) {
  _spawn({-25, -25, 50, 50}, 1, "splitty-particle", -11.5f, -11, "splitty-particle");
}

std::unique_ptr<core::Enemy> SplittyParticle::create(core::WorldServices& services, double x,
                                                     double y, std::span<const double>) {
  return std::make_unique<SplittyParticle>(services, x, y);
}

void SplittyParticle::update(core::Mode& world, double passedTime) {
  if (!_canHurt) return;
  // The turn comes first because the move reads rotation(); with 0.02 s passed, the step is 250 *
  // 0.02 = 5 points.
  setRotation(float(_headingTo(world)));
  _move(rotation(), 250 * passedTime);
}

void SplittyParticle::kill(bool) {
  // A fragment keeps no kill counter; its burst is smaller.
  _numParticles = 5;
  _beginKill(0x541985);
}

}  // namespace zandrel::ombrisk::enemies
