#pragma once

#include <cstdint>
#include <random>

namespace world {

// The game's own source of uniform draws in [0, 1): a 64-bit Mersenne twister, whose sequence
// the C++ standard fixes, turned into a double by the same rounding on every platform. Every draw
// that changes a game comes from here, in the order the rules make them.
class Random {
 public:
  explicit Random(std::uint64_t seed) : _engine(seed) {}
  double next();

 private:
  std::mt19937_64 _engine;
};

}  // namespace world
