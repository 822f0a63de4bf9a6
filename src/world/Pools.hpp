#pragma once

#include <cstdint>
#include <vector>

#include "world/Geometry.hpp"
#include "world/Id.hpp"
#include "world/Kinds.hpp"

namespace world {

// The world's things live in pools of plain arrays, one array per field, each thing at the same
// place of every array. A pool keeps its things in the order they came in: passes go through them
// in that order, and a thing that leaves is closed up over in order. Places change as things
// leave; an Id keeps naming the same thing.
//
// Positions and headings are kept as floats, headings in (-pi, pi]; the rules' arithmetic is done
// in doubles and rounded back at every step.

// The enemies.
struct EnemyPool {
  enum Flag : std::uint8_t {
    CanHurt = 1,      // kills the ship on contact: only while awake
    CanBeKilled = 2,  // shots and bombs may kill it: from its arrival to its kill
    Dispose = 4,      // its kill fade has ended: the next update removes it
    FadingIn = 8,     // its first second, harmless
    Fading = 16,      // its kill fade runs
    Moving = 32,      // a Rapidy that dashes rather than aims
  };

  std::vector<float> x, y, rotation;
  std::vector<Kind> kind;
  std::vector<std::uint8_t> flags;
  // The enemy's own alpha (its fade-in) and its picture's (its kill fade).
  std::vector<float> alpha, imageAlpha;
  std::vector<float> fadeFrom;  // the picture's alpha when its kill fade began
  std::vector<double> fadeInElapsed, fadeElapsed;
  std::vector<std::int32_t> speed;  // a Bouncy's speed
  std::vector<double> phaseTime;    // a Rapidy's time in its phase
  // The last heading moved along, with its cosine and sine.
  std::vector<double> moveHeading, moveCos, moveSin;
  std::vector<std::uint32_t> slot;
  Slots slots;

  std::size_t size() const { return x.size(); }
  bool has(std::size_t i, Flag f) const { return (flags[i] & f) != 0; }
  bool canHurt(std::size_t i) const { return has(i, CanHurt); }
  bool canBeKilled(std::size_t i) const { return has(i, CanBeKilled); }
  bool disposeOnUpdate(std::size_t i) const { return has(i, Dispose); }
  Id id(std::size_t i) const { return slots.idOf(slot[i]); }
  // Where the enemy named by `id` stands, or Slots::none once it has left.
  std::uint32_t find(Id id) const { return slots.find(id); }
  PlacedBox box(std::size_t i) const { return placeBox(x[i], y[i], rulesOf(kind[i]).box); }

  std::uint32_t add(Kind k, float px, float py, float heading);
  void moveTo(std::size_t from, std::size_t to);
  // Removes the enemies at `places` (ascending) and closes the list up over them in order.
  void remove(const std::vector<std::uint32_t>& places);
  void resize(std::size_t n);
  void clear();
  // Bytes held, room to grow included.
  std::size_t bytes() const;
};

// The ship's shots in flight.
struct ShotPool {
  std::vector<float> x, y, rotation;
  // The cosine and sine of the heading, which a shot keeps for its whole flight.
  std::vector<double> cosine, sine;
  std::vector<double> lifetime;  // seconds flown
  std::vector<std::uint32_t> slot;
  Slots slots;

  std::size_t size() const { return x.size(); }
  Id id(std::size_t i) const { return slots.idOf(slot[i]); }
  std::uint32_t add(float px, float py, float heading);
  void moveTo(std::size_t from, std::size_t to);
  void resize(std::size_t n);
  void clear();
  std::size_t bytes() const;
};

// The bombs, armed or going off. A bomb that goes off shows its blast for 0.25 s as it grows,
// then fades it for 1 s, then asks to be removed.
struct BombPool {
  enum Phase : std::uint8_t { Armed, Growing, Fading, Over };
  static constexpr double radius = 500;
  static constexpr Box box{-25, -25, 50, 50};
  static constexpr double growSeconds = 0.25;
  static constexpr double fadeSeconds = 1.0;

  std::vector<float> x, y;
  std::vector<Phase> phase;
  std::vector<double> elapsed;  // in the current phase
  std::vector<std::uint32_t> slot;
  Slots slots;

  std::size_t size() const { return x.size(); }
  bool exploded(std::size_t i) const { return phase[i] != Armed; }
  bool disposeOnUpdate(std::size_t i) const { return phase[i] == Over; }
  Id id(std::size_t i) const { return slots.idOf(slot[i]); }
  std::uint32_t add(float px, float py);
  void moveTo(std::size_t from, std::size_t to);
  void resize(std::size_t n);
  void clear();
  std::size_t bytes() const;
};

// The pickups lying in the arena.
struct PickupPool {
  static constexpr Box box{-25, -25, 50, 50};

  std::vector<float> x, y;
  std::vector<PickupKind> kind;
  std::vector<std::uint8_t> used;  // taken, and to be removed at the next update
  std::vector<std::uint32_t> slot;
  Slots slots;

  std::size_t size() const { return x.size(); }
  bool disposeOnUpdate(std::size_t i) const { return used[i] != 0; }
  Id id(std::size_t i) const { return slots.idOf(slot[i]); }
  std::uint32_t add(PickupKind k, float px, float py);
  void moveTo(std::size_t from, std::size_t to);
  void resize(std::size_t n);
  void clear();
  std::size_t bytes() const;
};

// A trap as it is placed: while active, it kills the ship whose centre lies in its box or, for a
// trap without a box, strictly closer than its radius. Shots and bombs do not touch traps.
struct Trap {
  float x = 0, y = 0;
  bool hasBox = false;
  Box box;
  int radius = 0;
  bool active = false;
  bool disposeOnUpdate = false;
};

struct TrapPool {
  std::vector<Trap> traps;
  std::vector<std::uint32_t> slot;
  Slots slots;

  std::size_t size() const { return traps.size(); }
  Id id(std::size_t i) const { return slots.idOf(slot[i]); }
  std::uint32_t add(const Trap& trap);
  void moveTo(std::size_t from, std::size_t to);
  void resize(std::size_t n);
  void clear();
};

// The player's ship. A new ship comes at each respawn, at the arena's centre facing +x.
struct Ship {
  float x = 0, y = 0, rotation = 0;
  int lives = 0;  // spare ships left
  // Down from a death until the respawn one second later: not moved, not tested.
  bool down = false;
  // Shown until its death; a dead ship stays where it died, unseen, until the respawn.
  bool shown = true;
};

}  // namespace world
