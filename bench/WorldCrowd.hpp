// A started world on plain services, filled with a crowd of the seven seeded kinds: what the
// world benchmarks time their updates, removals and disposals on.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "arena/core/Mode.hpp"
#include "arena/core/PlainServices.hpp"
#include "arena/enemies/Bouncy.hpp"
#include "arena/enemies/Followy.hpp"
#include "arena/enemies/Lineary.hpp"
#include "arena/enemies/Rapidy.hpp"
#include "arena/enemies/Smarty.hpp"
#include "arena/enemies/Splitty.hpp"
#include "arena/enemies/Staty.hpp"
#include "arena/players/Player.hpp"
#include "engine/Context.hpp"
#include "engine/DisplayObject.hpp"
#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "platform/Random.hpp"
#include "platform/Timers.hpp"

namespace bench_world {

struct WorldCrowd {
  // Declared first: it outlives the world.
  zandrel::ombrisk::core::PlainServices services;
  // A stage of its own: the world's removals wait for the end of the frame, as in the game.
  std::unique_ptr<engine::Sprite> root = std::make_unique<engine::Stage>();
  zandrel::ombrisk::core::Mode* world = nullptr;
  // Where the crowd stands; the game's own draws come from the services.
  std::mt19937 layout;

  // An empty started world whose game draws and layout both start from `seed`.
  explicit WorldCrowd(unsigned seed, bool grid = true)
      : services(std::make_unique<platform::SystemRandom>(seed)), layout(seed) {
    world = root->addChild(std::make_unique<zandrel::ombrisk::core::Mode>(services));
    world->setBroadphase(grid);
    world->initialize();
    world->setScale(0.8f);
    world->start();
  }
  ~WorldCrowd() { root.reset(); }
  // The end of a frame, and of the frames after it: everything the world removed is freed.
  void endFrame() { root->context()->flushReleases(); }

  double unit() { return std::uniform_real_distribution<double>(0, 1)(layout); }

  // `count` enemies, the seven kinds in turn, anywhere in the arena but the ring of 300 points
  // around the ship, so that none reaches it soon.
  void add(int count) {
    using namespace zandrel::ombrisk;
    static constexpr core::Seeder::Factory kinds[] = {
        &enemies::Staty::create,  &enemies::Followy::create, &enemies::Lineary::create,
        &enemies::Rapidy::create, &enemies::Splitty::create, &enemies::Bouncy::create,
        &enemies::Smarty::create};
    std::uniform_real_distribution<double> draw(0, 1);
    for (int i = 0; i < count; ++i) {
      double x, y;
      do {
        x = draw(layout) * world->config.width;
        y = draw(layout) * world->config.height;
      } while (std::hypot(x - world->player()->x(), y - world->player()->y()) < 300);
      world->addEnemy(kinds[i % 7](services, x, y, {}));
    }
  }

  // Lets `seconds` of tween time pass: 1 s ends every fade-in, so the kinds move.
  void advance(double seconds) { services.juggler().advance(seconds); }
};

// glibc coalesces the small blocks freed so far at the next allocation of a kilobyte or more,
// whoever makes it: in the game that comes within a frame of the frees. Such an allocation is
// made here before the timer starts, so that the timed work does not pay for the set-up's frees.
inline void settleHeap() {
  void* block = std::malloc(4096);
  benchmark::DoNotOptimize(block);
  std::free(block);
}

inline double worst(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace bench_world
