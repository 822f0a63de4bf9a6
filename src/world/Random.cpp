#include "world/Random.hpp"

namespace world {

double Random::next() {
  // The draw over 2^64, rounded to the nearest double; a draw that rounds up to 1 would leave
  // [0, 1), and counts as 0.
  constexpr double range = 18446744073709551616.0;
  const double value = double(_engine()) / range;
  return value < 1.0 ? value : 0.0;
}

}  // namespace world
