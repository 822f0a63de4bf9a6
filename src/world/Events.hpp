#pragma once

#include <array>
#include <vector>

#include "world/Id.hpp"
#include "world/Kinds.hpp"

namespace world {

// What happened in one step of the world, read by the game after the step.
struct Events {
  // A kill burst to show around an enemy, in its kind's colour; it follows the enemy while it
  // lives.
  struct Burst {
    Id enemy;
    Kind kind;
    int particles;
  };
  struct Pickup {
    PickupKind kind;
    float x, y;
  };
  struct Blast {
    float x, y;
    double radius;
  };

  // Points scored in this step.
  int points = 0;
  // Kills by shots and bombs, by kind; the ship's death kills without counting.
  std::array<int, kindCount> kills{};
  // Deaths of the ship (touched, or out of time).
  int deaths = 0;
  // The ship was touched by an enemy or a trap.
  bool shipHit = false;
  // A new ship came in.
  bool respawned = false;
  // The countdown ran in this step.
  bool countdown = false;
  // The step ran to its end, rather than stopping at a death or a blast: the camera eases.
  bool completed = false;
  // Bombs placed in the arena in this step.
  int bombsPlaced = 0;
  // The game ended in this step (last life gone, or out of time); the world does nothing more.
  bool gameOver = false;
  std::vector<Sound> sounds;  // in the order asked for
  std::vector<Burst> bursts;
  std::vector<Pickup> pickups;  // taken by the ship
  std::vector<Pickup> gifts;    // given for points, where they were placed
  std::vector<Blast> blasts;

  void clear();
};

inline void Events::clear() {
  points = 0;
  kills.fill(0);
  deaths = 0;
  bombsPlaced = 0;
  shipHit = respawned = countdown = completed = gameOver = false;
  sounds.clear();
  bursts.clear();
  pickups.clear();
  gifts.clear();
  blasts.clear();
}

}  // namespace world
