#pragma once

#include <span>

#include "arena/core/Enemy.hpp"

namespace zandrel::ombrisk::enemies {

// Spins on the spot; killed while the ship is up, it splits into four fragments.
class Splitty : public core::Enemy {
 public:
  Splitty(core::WorldServices& services, double x, double y);

  // The seeder's way to make one; the extra arguments are ignored.
  static std::unique_ptr<core::Enemy> create(core::WorldServices& services, double x, double y,
                                             std::span<const double> parameters);

  void update(core::Mode& world, double passedTime) override;
  void kill(bool killedByPlayer) override;
};

}  // namespace zandrel::ombrisk::enemies
