#pragma once

#include "arena/core/WorldServices.hpp"
#include "engine/Sprite.hpp"

namespace zandrel::ombrisk::players {

// The player's ship. Its position is the point tested against enemies, traps and pickups; its
// look follows the lifetime points in the record.
class Player : public engine::Sprite {
 public:
  explicit Player(core::WorldServices& services);

  // Counts a death in the record and hides the ship; it stays where it died.
  void kill();

  // The look for a lifetime total of points: 0 up to 2,000, then one more per threshold passed,
  // 13 beyond 700,000.
  static int levelFor(double totalPoints);

  // Spare ships left; only the world changes it.
  int lives = 0;

 private:
  core::WorldServices& _services;
};

}  // namespace zandrel::ombrisk::players
