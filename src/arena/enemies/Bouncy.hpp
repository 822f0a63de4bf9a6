#pragma once

#include <span>

#include "arena/core/Enemy.hpp"

namespace zandrel::ombrisk::enemies {

// Flies straight and turns 90 degrees clockwise at the border, 50 points per second faster each
// time.
class Bouncy : public core::Enemy {
 public:
  // A heading above 0 is taken as is; otherwise one of the four diagonals is drawn.
  Bouncy(core::WorldServices& services, double x, double y, double rotation = -1);

  int speed() const { return _speed; }
  // The seeder's way to make one; a first extra argument is the heading.
  static std::unique_ptr<core::Enemy> create(core::WorldServices& services, double x, double y,
                                             std::span<const double> parameters);

  void update(core::Mode& world, double passedTime) override;
  void kill(bool killedByPlayer) override;

 protected:
  int _speed = 150;
};

}  // namespace zandrel::ombrisk::enemies
