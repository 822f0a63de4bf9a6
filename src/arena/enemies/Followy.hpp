#pragma once

#include <span>

#include "arena/core/Enemy.hpp"

namespace zandrel::ombrisk::enemies {

// Chases the ship at 150 points per second, always facing it.
class Followy : public core::Enemy {
 public:
  Followy(core::WorldServices& services, double x, double y);
  // The seeder's way to make one; the extra arguments are ignored.
  static std::unique_ptr<core::Enemy> create(core::WorldServices& services, double x, double y,
                                             std::span<const double> parameters);

  void update(core::Mode& world, double passedTime) override;
  void kill(bool killedByPlayer) override;
};

}  // namespace zandrel::ombrisk::enemies
