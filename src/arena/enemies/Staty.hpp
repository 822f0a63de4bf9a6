#pragma once

#include <span>

#include "arena/core/Enemy.hpp"

namespace zandrel::ombrisk::enemies {

// Circles a fixed point, turning clockwise at half a radian per second.
class Staty : public core::Enemy {
 public:
  Staty(core::WorldServices& services, double x, double y);
  // The seeder's way to make one; the extra arguments are ignored.
  static std::unique_ptr<core::Enemy> create(core::WorldServices& services, double x, double y,
                                             std::span<const double> parameters);

  void update(core::Mode& world, double passedTime) override;
  void kill(bool killedByPlayer) override;
};

}  // namespace zandrel::ombrisk::enemies
