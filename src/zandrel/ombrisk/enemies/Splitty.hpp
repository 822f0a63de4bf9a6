#pragma once

#include <span>

#include "zandrel/ombrisk/core/Enemy.hpp"

namespace zandrel::ombrisk::enemies {

// Spins on the spot; killed while the ship is up, it splits into four fragments.
class Splitty : public core::Enemy {
 public:
  Splitty(core::WorldServices& services, double x, double y);

  // The world that holds it, where the fragments go; set when the world takes it in.
  void setWorld(core::Mode* world) { _world = world; }
  // The seeder's way to make one; the extra arguments are ignored.
  static std::unique_ptr<core::Enemy> create(core::WorldServices& services, double x, double y,
                                             std::span<const double> parameters);

  void update(core::Mode& world, double passedTime) override;
  void kill(bool killedByPlayer) override;

 protected:
  core::Mode* _world = nullptr;
};

}  // namespace zandrel::ombrisk::enemies
