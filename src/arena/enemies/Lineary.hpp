#pragma once

#include <span>

#include "arena/core/Enemy.hpp"

namespace zandrel::ombrisk::enemies {

// Flies straight at 150 points per second and turns back at the arena's border.
class Lineary : public core::Enemy {
 public:
  // A heading above 0 is taken as is; otherwise one of the four axes is drawn.
  Lineary(core::WorldServices& services, double x, double y, double rotation = -1);
  // The seeder's way to make one; a first extra argument is the heading.
  static std::unique_ptr<core::Enemy> create(core::WorldServices& services, double x, double y,
                                             std::span<const double> parameters);

  void update(core::Mode& world, double passedTime) override;
  void kill(bool killedByPlayer) override;

 private:
  bool headingOut(const core::Mode& world) const;
};

}  // namespace zandrel::ombrisk::enemies
