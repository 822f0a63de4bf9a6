#pragma once

#include <span>

#include "zandrel/ombrisk/core/Enemy.hpp"

namespace zandrel::ombrisk::enemies {

// Chases the ship at 150 points per second, always facing it.
class Followy : public core::Enemy {
 public:
  Followy(double x, double y);
  // The seeder's way to make one; the extra arguments are ignored.
  static std::unique_ptr<core::Enemy> create(double x, double y,
                                             std::span<const double> parameters);

  void update(core::Mode& world, double passedTime) override;
  void kill(bool killedByPlayer) override;
};

}  // namespace zandrel::ombrisk::enemies
