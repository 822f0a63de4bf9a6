#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/Pools.hpp"

namespace zandrel::ombrisk::view {

// Which enemies of a dense crowd lie under so many others that drawing them changes nothing one
// can see: the late crowd piles up by the hundred against the walls and around the ship, and
// under a few of those neon pictures (their bodies are half opaque) what lies beneath no longer
// shows. The arena is cut into squares; going from the enemy drawn last (on top) down, an enemy
// whose centre falls in a square that already holds `depth` fully shown enemies drawn over it is
// hidden. The result is the same for the same crowd, whatever was drawn before.
class CrowdDepth {
 public:
  // `cell` is the squares' side and (width, height) the arena's size, in world units.
  void mark(const world::EnemyPool& enemies, float width, float height, float cell, int depth);
  bool hidden(std::size_t i) const { return i < _hidden.size() && _hidden[i] != 0; }
  std::size_t hiddenCount() const { return _hiddenCount; }

 private:
  std::vector<std::uint8_t> _over;    // by square: fully shown enemies drawn over it so far
  std::vector<std::uint8_t> _hidden;  // by enemy
  std::size_t _hiddenCount = 0;
};

}  // namespace zandrel::ombrisk::view
