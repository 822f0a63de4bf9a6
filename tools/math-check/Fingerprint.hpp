#pragma once

// A fingerprint of the world's math: each function over a fixed set of arguments (made from
// integers, so that no platform's own arithmetic makes them), the bits of every result hashed.
// Two builds that print the same fingerprint give the same bits for these arguments.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "world/Math.hpp"

namespace mathcheck {

struct Fingerprint {
  std::uint64_t sin = 0, cos = 0, sincos = 0, atan2 = 0, hypot = 0;
};

// splitmix64: a fixed stream of bits.
class Bits {
 public:
  explicit Bits(std::uint64_t seed) : _state(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (_state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }
  // A double with a random sign and mantissa and an exponent in [low, high].
  double number(int low, int high) {
    const std::uint64_t r = next();
    const std::uint64_t exponent =
        std::uint64_t(1023 + low + int(r % std::uint64_t(high - low + 1)));
    const std::uint64_t sign = (r >> 63) << 63;
    const std::uint64_t bits = sign | exponent << 52 | (next() & ((std::uint64_t(1) << 52) - 1));
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  }

 private:
  std::uint64_t _state;
};

inline void mix(std::uint64_t& hash, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) {
    hash ^= (bits >> (8 * i)) & 0xff;
    hash *= 0x100000001b3;
  }
}

// count arguments of each kind: angles the game meets, wider ones, huge ones, pairs of all sizes.
inline Fingerprint fingerprint(int count = 200000) {
  Fingerprint f;
  f.sin = f.cos = f.sincos = f.atan2 = f.hypot = 0xcbf29ce484222325;
  Bits bits(36);
  const int exponents[][2] = {{-3, 2}, {-30, 20}, {20, 1023}, {-1022, -1000}};
  for (const auto& range : exponents) {
    for (int i = 0; i < count; ++i) {
      const double x = bits.number(range[0], range[1]);
      double s, c;
      world::sincos(x, s, c);
      mix(f.sin, world::sin(x));
      mix(f.cos, world::cos(x));
      mix(f.sincos, s);
      mix(f.sincos, c);
    }
  }
  const int pairs[][2] = {{-10, 10}, {-600, 600}, {-1022, 1023}};
  for (const auto& range : pairs) {
    for (int i = 0; i < count; ++i) {
      const double y = bits.number(range[0], range[1]), x = bits.number(range[0], range[1]);
      mix(f.atan2, world::atan2(y, x));
      mix(f.hypot, world::hypot(x, y));
    }
  }
  return f;
}

inline std::string format(const Fingerprint& f) {
  char line[160];
  std::snprintf(line, sizeof line,
                "sin %016llx cos %016llx sincos %016llx atan2 %016llx hypot %016llx",
                (unsigned long long)f.sin, (unsigned long long)f.cos, (unsigned long long)f.sincos,
                (unsigned long long)f.atan2, (unsigned long long)f.hypot);
  return line;
}

}  // namespace mathcheck
