#pragma once

#include <span>

#include "arena/core/Enemy.hpp"

namespace zandrel::ombrisk::enemies {

// Aims at the ship for a second, then dashes along that heading for two, never leaving the arena.
class Rapidy : public core::Enemy {
 public:
  Rapidy(core::WorldServices& services, double x, double y);

  bool moving() const { return _moving; }
  // The seeder's way to make one; the extra arguments are ignored.
  static std::unique_ptr<core::Enemy> create(core::WorldServices& services, double x, double y,
                                             std::span<const double> parameters);

  void update(core::Mode& world, double passedTime) override;
  void kill(bool killedByPlayer) override;

 protected:
  bool _moving = false;
  double _time = 0;
};

}  // namespace zandrel::ombrisk::enemies
