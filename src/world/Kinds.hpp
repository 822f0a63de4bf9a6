#pragma once

#include <array>
#include <cstdint>

#include "world/Geometry.hpp"

namespace world {

// The eight enemy kinds. The first seven are seeded by the modes' tables, in the order the world
// polls their seeders; fragments only come out of a dying Splitty.
enum class Kind : std::uint8_t {
  Staty,
  Followy,
  Lineary,
  Rapidy,
  Splitty,
  Bouncy,
  Smarty,
  SplittyParticle,
};
constexpr std::size_t kindCount = 8;
constexpr std::size_t seededKinds = 7;

// The sounds the world asks for, named after the asset each one plays.
enum class Sound : std::uint8_t {
  Staty,
  Followy,
  Lineary,
  Rapidy,
  Smarty,
  SplittyParticle,
  Impact,
  Bomb,
  Item,
  Shot,   // a volley leaves the ship
  Death,  // the ship is destroyed
  Gift,   // a weapon is given for points
  None,
};

// What the rules need of each kind.
struct KindRules {
  Box box;           // the hit box around the centre
  int score;         // base points, times the mode's multiplier for a kill
  unsigned color;    // the kill burst's colour, 0xRRGGBB
  int particles;     // rectangles in a kill burst
  Sound spawnSound;  // played when one enters the arena
  bool counted;      // a kill by the player counts in the kind's record counter
};

inline const KindRules& rulesOf(Kind kind) {
  static constexpr std::array<KindRules, kindCount> rules{{
      {{-29.5f, -29.5f, 59, 59}, 1, 0xFF1467, 25, Sound::Staty, true},
      {{-29.5f, -47, 59, 94}, 2, 0x00BD01, 25, Sound::Followy, true},
      {{-27.5f, -35, 55, 70}, 2, 0xFF4B00, 25, Sound::Lineary, true},
      {{-29.5f, -23, 59, 46}, 3, 0xF8B300, 25, Sound::Rapidy, true},
      {{-23.5f, -22.5f, 47, 45}, 4, 0x541985, 25, Sound::None, true},
      {{-29.5f, -29.5f, 59, 59}, 5, 0xFF0000, 25, Sound::Lineary, true},
      {{-19, -29.5f, 38, 59}, 6, 0x17D3FF, 25, Sound::Smarty, true},
      {{-25, -25, 50, 50}, 1, 0x541985, 5, Sound::SplittyParticle, false},
  }};
  return rules[std::size_t(kind)];
}

// The pickups' kinds and what each does when the ship takes it.
enum class PickupKind : std::uint8_t {
  Boost,      // 20 points per second faster
  Weapon,     // one more shot per volley
  Fragments,  // eight shots from the ship's centre
  Clock,      // five more seconds on the countdown
};

}  // namespace world
