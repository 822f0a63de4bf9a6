#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Geometry.hpp"
#include "platform/Random.hpp"
#include "world/Id.hpp"
#include "world/Pools.hpp"

namespace engine {
class Painter;
}  // namespace engine

namespace zandrel::ombrisk::view {

// The kill bursts of one world: 15x4 rectangles in an enemy's kill colour that fly out from its
// centre and fade, each over its own time. Every burst lives in one pooled array of plain
// structs; the system's clock runs with the world's fades (bursts go on during a pause), and the
// whole array is drawn in one batch with additive blending, so overlapping bursts glow. A burst
// belongs to its enemy, named by its id: it moves, turns and dims with it and vanishes when the
// enemy leaves the world. Launching a burst allocates nothing once the pool has grown to the
// crowd's size.
// The matrix of a thing of the world at (x, y), turned by `rotation`, as a display node there
// would have it.
engine::Matrix placed(float x, float y, float rotation);

class KillBursts {
 public:
  static constexpr float particleWidth = 15;
  static constexpr float particleHeight = 4;
  // Points from the centre where every particle ends, along its own heading.
  static constexpr double reach = 250;
  // Particles alive at once at most. Bursts laid out while the crowd's death sends thousands at
  // once share what is left of it evenly, each keeping at least one particle; in play a burst
  // has all of its own.
  static constexpr std::size_t mostParticles = 20000;

  // Where one particle is at the current clock, in its enemy's space.
  struct View {
    float x = 0, y = 0, rotation = 0, alpha = 0;
    unsigned color = 0;
  };

  // Adds a burst of `count` particles around the enemy `owner`, whose position is the centre. Its
  // particles are laid out when they are first needed (drawn or looked at), all pending bursts
  // in the order launched: four draws each from the source of looks, heading, two spreads and
  // duration. A burst that nobody sees (headless) costs no draws.
  void launch(world::Id owner, unsigned color, int count);
  // The one update: moves the clock on and drops the bursts that are over or whose enemy is gone.
  void advance(double seconds, const world::EnemyPool& enemies);
  // Draws every burst over `m` (the world's space to the screen), in one batch.
  void render(engine::Painter& painter, const engine::Matrix& m, float alpha,
              const world::EnemyPool& enemies);
  void clear();
  // The source of the bursts' looks (headings, jitter), never the game's own, so that drawing or
  // skipping a frame cannot change a result. A fresh system-seeded one unless a test sets one.
  void setLooks(std::unique_ptr<platform::Random> looks) { _looks = std::move(looks); }

  double clock() const { return _clock; }
  // Bursts still running (their enemy alive and a particle still visible).
  std::size_t size(const world::EnemyPool& enemies) const;
  // The bursts of one enemy, oldest first, and the particles of each.
  std::vector<std::vector<View>> burstsOf(world::Id owner, const world::EnemyPool& enemies);
  // The number of bursts, of 25 particles each, the pool holds without growing.
  std::size_t capacity() const {
    return std::min(_bursts.capacity(), _particles.capacity() / perBurst);
  }
  // The particles the pool holds without growing.
  std::size_t particleCapacity() const { return _particles.capacity(); }

 private:
  static constexpr int perBurst = 25;
  struct Particle {
    float fromX, fromY, toX, toY;
    float rotation, cosA, sinA;
    float duration;
  };
  // Up to 25 particles of one burst; a larger burst takes several records.
  struct Burst {
    world::Id owner;
    double start = 0;
    double end = 0;  // when its last particle has faded out, once laid out
    unsigned color = 0;
    int count = 0;
    std::uint32_t first = 0;  // where its particles start in _particles, once laid out
  };
  bool running(std::size_t index, const world::EnemyPool& enemies) const;
  void layOut();
  View view(const Burst& burst, const Particle& p) const;

  std::vector<Burst> _bursts;  // in the order launched
  std::size_t _laidOut = 0;    // bursts [0, _laidOut) have their particles
  // The particles of the laid-out bursts, each burst's together and the bursts in their order:
  // a crowd's death, whose thousands of bursts share the budget a few particles each, takes
  // no more room than its particles (a block of 25 each took megabytes, all written at once).
  std::vector<Particle> _particles;
  double _clock = 0;
  std::unique_ptr<platform::Random> _looks = std::make_unique<platform::SystemRandom>();
};

}  // namespace zandrel::ombrisk::view
