#pragma once

#include <array>
#include <climits>
#include <vector>

#include "world/Kinds.hpp"
#include "world/Seeder.hpp"

namespace world {

// The settings of one running world. A mode fills it before the world starts; the world reads the
// fields live, so a pickup that changes one during play takes effect at the next place that
// reads it. Intervals are whole seconds; the default (the largest int) means "never".
struct ModeConfig {
  int width = 1200;
  int height = 800;
  // Points per second for a full deflection of the left stick along one axis.
  double playerSpeed = 400;
  bool playerCanMove = true;
  bool playerCanShoot = true;
  // Spare ships; a death that leaves fewer than 0 ends the game.
  int playerLives = -1;
  // Shots per volley, and the degrees between neighbouring shots of a volley.
  int weapons = 1;
  int weaponsAngle = 10;
  // A volley fires once strictly more than this many seconds have accumulated.
  double ammoInterval = 0.08;
  double ammoLifetime = 2;
  int scoreMultiplier = 10;
  // Seconds left on the countdown; -1 means no countdown.
  double time = -1;
  // When true, new enemies may appear in the 300x300 square around the ship.
  bool ignorePlayerSecureSpace = false;
  int bombsInterval = INT_MAX;
  int boostsInterval = INT_MAX;
  int clocksInterval = INT_MAX;
  int weaponsInterval = INT_MAX;
  int fragmentsInterval = INT_MAX;
  // Scores at which an extra gun is placed in the arena, once each, in rising order.
  std::vector<int> gifts;

  // One population table per seeded kind, in Kind order.
  std::array<Seeder, seededKinds> seeders;
  Seeder& seeder(Kind kind) { return seeders[std::size_t(kind)]; }
};

}  // namespace world
