#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>

namespace platform {

// A source of uniform draws in [0, 1). Each game draws from a source of its own, seeded at its
// launch, which its world is given.
class Random {
 public:
  virtual ~Random() = default;
  virtual double next() = 0;
};

// Draws from a Mersenne twister seeded from the system unless a seed is given.
class SystemRandom : public Random {
 public:
  SystemRandom();
  explicit SystemRandom(std::uint64_t seed);
  double next() override;

 private:
  std::mt19937_64 _engine;
  std::uniform_real_distribution<double> _unit{0.0, 1.0};
};

// Hands out scripted values in order, then a fallback value once the script is used up.
class ScriptedRandom : public Random {
 public:
  explicit ScriptedRandom(std::deque<double> values = {}, double fallback = 0.5);
  void push(double value) { _values.push_back(value); }
  std::size_t drawn() const { return _drawn; }
  double next() override;

 private:
  std::deque<double> _values;
  double _fallback;
  std::size_t _drawn = 0;
};

}  // namespace platform
