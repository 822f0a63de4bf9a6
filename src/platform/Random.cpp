#include "platform/Random.hpp"

namespace platform {

SystemRandom::SystemRandom() : _engine(std::random_device{}()) {}
SystemRandom::SystemRandom(std::uint64_t seed) : _engine(seed) {}

double SystemRandom::next() {
  double value = _unit(_engine);
  // The distribution may round up to 1.0 on some libraries; the contract is [0, 1).
  return value < 1.0 ? value : 0.0;
}

ScriptedRandom::ScriptedRandom(std::deque<double> values, double fallback)
    : _values(std::move(values)), _fallback(fallback) {}

double ScriptedRandom::next() {
  ++_drawn;
  if (_values.empty()) return _fallback;
  double value = _values.front();
  _values.pop_front();
  return value;
}

}  // namespace platform
