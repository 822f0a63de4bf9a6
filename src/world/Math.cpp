#include "world/Math.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__FAST_MATH__)
#error "the world's math needs IEEE arithmetic: build it without fast-math"
#endif

// The kernels are the classic minimax polynomials on [-pi/4, pi/4] (sin, cos) and [0, 7/16]
// (atan), with the arguments brought there by Cody and Waite's reduction (Payne and Hanek's for
// huge ones) and by atan's identities. Every step is a plain IEEE operation on doubles, written
// in the order it is meant to round in: the compiler may not reassociate or contract it.
namespace world {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// std::bit_cast is missing from some of the standard libraries the game is built with.
std::uint64_t bitsOf(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}
double fromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}
// The biased exponent of |x|.
int exponentOf(double x) {
  return int(bitsOf(x) >> 52 & 0x7ff);
}
// 2^k for -1022 <= k <= 1023.
double twoTo(int k) {
  return fromBits(std::uint64_t(1023 + k) << 52);
}

// sin(x + y) for |x + y| <= pi/4, y the tail of a reduced argument (zero when exact).
double kernelSin(double x, double y, bool tail) {
  constexpr double s1 = -0x1.5555555555549p-3, s2 = 0x1.111111110f8a6p-7,
                   s3 = -0x1.a01a019c161d5p-13, s4 = 0x1.71de357b1fe7dp-19,
                   s5 = -0x1.ae5e68a2b9cebp-26, s6 = 0x1.5d93a5acfd57cp-33;
  const double z = x * x, w = z * z;
  const double r = s2 + z * (s3 + z * s4) + z * w * (s5 + z * s6);
  const double v = z * x;
  if (!tail) return x + v * (s1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * s1);
}

// cos(x + y) for |x + y| <= pi/4.
double kernelCos(double x, double y) {
  constexpr double c1 = 0x1.555555555554cp-5, c2 = -0x1.6c16c16c15177p-10,
                   c3 = 0x1.a01a019cb1590p-16, c4 = -0x1.27e4f809c52adp-22,
                   c5 = 0x1.1ee9ebdb4b1c4p-29, c6 = -0x1.8fae9be8838d4p-37;
  const double z = x * x, zz = z * z;
  const double r = z * (c1 + z * (c2 + z * c3)) + zz * zz * (c4 + z * (c5 + z * c6));
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  // 1 - hz loses the bits of hz below 1's last place; they come back in the bracket.
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// x = n * pi/2 + (hi + lo), |hi + lo| <= pi/4 (a little more for huge x), with n mod 4 kept.
struct Reduced {
  int quadrant;
  double hi, lo;
};

// pi/2 in three pieces of 33 bits, so that n times a piece is exact for n < 2^20, and the tail
// after each.
constexpr double pio2_1 = 0x1.921fb544p+0, pio2_1t = 0x1.0b4611a626331p-34;
constexpr double pio2_2 = 0x1.0b4611a6p-34, pio2_2t = 0x1.3198a2e037073p-69;
constexpr double pio2_3 = 0x1.3198a2ep-69, pio2_3t = 0x1.b839a252049c1p-104;
constexpr double invPio2 = 0x1.45f306dc9c883p-1;
constexpr double pio2Hi = 0x1.921fb54442d18p+0, pio2Lo = 0x1.1a62633145c07p-54;

// Cody and Waite, for |x| < 2^20 * pi/2: x minus n times pi/2 in as many pieces as the
// cancellation needs, which keeps at least 53 good bits of the remainder for every such double.
Reduced reduceMedium(double x) {
  // Adding and taking away 1.5 * 2^52 rounds to the nearest integer.
  constexpr double toInteger = 0x1.8p52;
  const double n = (x * invPio2 + toInteger) - toInteger;
  double r = x - n * pio2_1;
  double w = n * pio2_1t;
  double hi = r - w;
  const int ex = exponentOf(x);
  if (ex - exponentOf(hi) > 16) {
    double t = r;
    w = n * pio2_2;
    r = t - w;
    w = n * pio2_2t - ((t - r) - w);
    hi = r - w;
    if (ex - exponentOf(hi) > 49) {
      t = r;
      w = n * pio2_3;
      r = t - w;
      w = n * pio2_3t - ((t - r) - w);
      hi = r - w;
    }
  }
  return {int(n) & 3, hi, (r - hi) - w};
}

// The bits of 2/pi after the binary point, 32 to a word: enough for the largest double.
constexpr std::uint32_t twoOverPi[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D};

// 32 bits of 2/pi from bit `first` on (bit 1 is the first after the point; those before it
// are zero).
std::uint32_t twoOverPiBits(int first) {
  if (first <= -31) return 0;
  if (first < 1) return twoOverPiBits(1) >> (1 - first);
  const int word = (first - 1) / 32, shift = (first - 1) % 32;
  const std::uint32_t high = twoOverPi[word] << shift;
  return shift == 0 ? high : high | twoOverPi[word + 1] >> (32 - shift);
}

// a * b as hi + lo exactly (Dekker's product: no fused multiply-add to lean on).
void exactProduct(double a, double b, double& hi, double& lo) {
  constexpr double split = 0x1p27 + 1;
  const double ca = split * a, cb = split * b;
  const double ah = (a - ca) + ca, al = a - ah;
  const double bh = (b - cb) + cb, bl = b - bh;
  hi = a * b;
  lo = (((ah * bh - hi) + ah * bl) + al * bh) + al * bl;
}

// Payne and Hanek, for |x| >= 2^20 * pi/2: x = m * 2^e with m a 53-bit integer, and x * 2/pi
// modulo 4 is m times the 192 bits of 2/pi from 2^(1 - e) down, in integers: the bits above
// them add multiples of 4, those below less than 2^-138. The remainder keeps more than 120 bits
// after the worst cancellation a double meets.
Reduced reduceLarge(double x) {
  const std::uint64_t bits = bitsOf(x);
  const int e = int(bits >> 52 & 0x7ff) - 1075;
  const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | std::uint64_t(1) << 52;
  // Six words of 2/pi from bit e - 1 on, most significant first, and their product with m,
  // least significant word first, modulo 2^192: 2^190 stands for 1.
  std::uint32_t window[6];
  for (int i = 0; i < 6; ++i) window[i] = twoOverPiBits(e - 1 + 32 * i);
  const std::uint64_t m0 = m & 0xffffffff, m1 = m >> 32;
  std::uint32_t product[6];
  std::uint64_t carry = 0;
  for (int k = 0; k < 6; ++k) {
    // Word k gathers window[5 - k] * m0 and window[6 - k] * m1.
    std::uint64_t low = carry & 0xffffffff, high = carry >> 32;
    const std::uint64_t p0 = std::uint64_t(window[5 - k]) * m0;
    low += p0 & 0xffffffff;
    high += p0 >> 32;
    if (k >= 1) {
      const std::uint64_t p1 = std::uint64_t(window[6 - k]) * m1;
      low += p1 & 0xffffffff;
      high += p1 >> 32;
    }
    product[k] = std::uint32_t(low);
    carry = high + (low >> 32);
  }
  // The two bits above the fraction's 190 are the quadrant.
  int quadrant = int(product[5] >> 30);
  product[5] &= 0x3fffffff;
  bool negative = false;
  if (product[5] >> 29) {
    // A fraction of a half or more is taken from the next quadrant instead, as 1 - f below 0.
    quadrant = (quadrant + 1) & 3;
    negative = true;
    std::uint64_t borrow = 1;
    for (int k = 0; k < 6; ++k) {
      const std::uint64_t v = std::uint64_t(std::uint32_t(~product[k])) + borrow;
      product[k] = std::uint32_t(v);
      borrow = v >> 32;
    }
    product[5] &= 0x3fffffff;
  }
  // The leading 96 bits of the fraction, as a 53-bit and a 43-bit part.
  int top = 5;
  while (top > 0 && product[top] == 0) --top;
  const int lead = std::countl_zero(product[top]);
  auto word = [&](int k) -> std::uint64_t { return k >= 0 ? product[k] : 0; };
  const std::uint64_t first =
      (word(top) << 32 | word(top - 1)) << lead | (lead ? word(top - 2) >> (32 - lead) : 0);
  const std::uint64_t second =
      (word(top - 2) << 32 | word(top - 3)) << lead | (lead ? word(top - 4) >> (32 - lead) : 0);
  // The last bit of first stands for 2^scale.
  const int scale = 32 * top + 31 - lead - 63 - 190;
  const double fHi = double(first >> 11) * twoTo(scale + 11);
  const double fLo = double((first & 0x7ff) << 32 | second >> 32) * twoTo(scale - 32);
  double hi, lo;
  exactProduct(fHi, pio2Hi, hi, lo);
  lo += fHi * pio2Lo + fLo * pio2Hi;
  const double r = hi + lo;
  Reduced out{quadrant, r, lo - (r - hi)};
  if (negative) {
    out.hi = -out.hi;
    out.lo = -out.lo;
  }
  return out;
}

// |x| <= pi/4 needs no reduction; x must be finite.
Reduced reduce(double x) {
  const double ax = std::fabs(x);
  if (ax <= 0x1.921fb54442d18p-1) return {0, x, 0};
  if (ax < 0x1p20 * pio2_1) return reduceMedium(x);
  Reduced r = reduceLarge(ax);
  if (x < 0) r = {(4 - r.quadrant) & 3, -r.hi, -r.lo};
  return r;
}

// atan(x) for x >= 0, not NaN.
double atanPositive(double x) {
  constexpr double atanHi[] = {0x1.dac670561bb4fp-2, 0x1.921fb54442d18p-1, 0x1.f730bd281f69bp-1,
                               0x1.921fb54442d18p+0};
  constexpr double atanLo[] = {0x1.a2b7f222f65e2p-56, 0x1.1a62633145c07p-55, 0x1.007887af0cbbdp-56,
                               0x1.1a62633145c07p-54};
  constexpr double at[] = {0x1.555555555550dp-2,  -0x1.999999998ebc4p-3, 0x1.24924920083ffp-3,
                           -0x1.c71c6fe231671p-4, 0x1.745cdc54c206ep-4,  -0x1.3b0f2af749a6dp-4,
                           0x1.10d66a0d03d51p-4,  -0x1.dde2d52defd9ap-5, 0x1.97b4b24760debp-5,
                           -0x1.2b4442c6a6c2fp-5, 0x1.0ad3ae322da11p-6};
  if (x >= 0x1p66) return atanHi[3];
  if (x < 0x1p-27) return x;
  // atan(x) = atan(c) + atan((x - c) / (1 + c x)) for c in 0.5, 1, 1.5 and infinity, with the
  // reduced argument in [-7/16, 7/16].
  int id = -1;
  if (x >= 0.4375) {
    if (x < 1.1875) {
      if (x < 0.6875) {
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
      } else {
        id = 1;
        x = (x - 1.0) / (x + 1.0);
      }
    } else if (x < 2.4375) {
      id = 2;
      x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {
      id = 3;
      x = -1.0 / x;
    }
  }
  const double z = x * x, w = z * z;
  const double s1 =
      z * (at[0] + w * (at[2] + w * (at[4] + w * (at[6] + w * (at[8] + w * at[10])))));
  const double s2 = w * (at[1] + w * (at[3] + w * (at[5] + w * (at[7] + w * at[9]))));
  if (id < 0) return x - x * (s1 + s2);
  return atanHi[id] - ((x * (s1 + s2) - atanLo[id]) - x);
}

}  // namespace

double sin(double x) {
  if (!std::isfinite(x)) return nan;
  if (std::fabs(x) < 0x1p-26) return x;
  const Reduced r = reduce(x);
  const bool tail = r.lo != 0;
  switch (r.quadrant) {
    case 0:
      return kernelSin(r.hi, r.lo, tail);
    case 1:
      return kernelCos(r.hi, r.lo);
    case 2:
      return -kernelSin(r.hi, r.lo, tail);
    default:
      return -kernelCos(r.hi, r.lo);
  }
}

double cos(double x) {
  if (!std::isfinite(x)) return nan;
  if (std::fabs(x) < 0x1p-27) return 1.0;
  const Reduced r = reduce(x);
  const bool tail = r.lo != 0;
  switch (r.quadrant) {
    case 0:
      return kernelCos(r.hi, r.lo);
    case 1:
      return -kernelSin(r.hi, r.lo, tail);
    case 2:
      return -kernelCos(r.hi, r.lo);
    default:
      return kernelSin(r.hi, r.lo, tail);
  }
}

void sincos(double x, double& sine, double& cosine) {
  if (!std::isfinite(x)) {
    sine = cosine = nan;
    return;
  }
  if (std::fabs(x) < 0x1p-26) {
    sine = x;
    cosine = std::fabs(x) < 0x1p-27 ? 1.0 : kernelCos(x, 0);
    return;
  }
  const Reduced r = reduce(x);
  const bool tail = r.lo != 0;
  const double s = kernelSin(r.hi, r.lo, tail), c = kernelCos(r.hi, r.lo);
  switch (r.quadrant) {
    case 0:
      sine = s, cosine = c;
      break;
    case 1:
      sine = c, cosine = -s;
      break;
    case 2:
      sine = -s, cosine = -c;
      break;
    default:
      sine = -c, cosine = s;
      break;
  }
}

double atan2(double y, double x) {
  constexpr double pi = 0x1.921fb54442d18p+1, piLo = 0x1.1a62633145c07p-53;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool yNegative = std::signbit(y), xNegative = std::signbit(x);
  const double ax = std::fabs(x), ay = std::fabs(y);
  const double halfPi = yNegative ? -0.5 * pi : 0.5 * pi;
  if (ay == 0) return xNegative ? (yNegative ? -pi : pi) : y;
  if (ax == 0) return halfPi;
  if (std::isinf(ax)) {
    if (std::isinf(ay)) {
      const double a = xNegative ? 0.75 * pi : 0.25 * pi;
      return yNegative ? -a : a;
    }
    return xNegative ? (yNegative ? -pi : pi) : (yNegative ? -0.0 : 0.0);
  }
  if (std::isinf(ay)) return halfPi;
  const int ex = exponentOf(ax), ey = exponentOf(ay);
  if (ey - ex > 64) return halfPi;
  // For a tiny |y/x| with x < 0 the answer is pi itself; the quotient would only underflow.
  const double z = xNegative && ex - ey > 64 ? 0.0 : atanPositive(ay / ax);
  if (!xNegative) return yNegative ? -z : z;
  const double a = pi - (z - piLo);
  return yNegative ? -a : a;
}

double hypot(double x, double y) {
  double ax = std::fabs(x), ay = std::fabs(y);
  if (std::isinf(ax) || std::isinf(ay)) return std::numeric_limits<double>::infinity();
  if (std::isnan(ax) || std::isnan(ay)) return nan;
  if (ax < ay) {
    const double t = ax;
    ax = ay;
    ay = t;
  }
  if (ay == 0) return ax;
  const int ex = exponentOf(ax), ey = exponentOf(ay);
  // Beyond 2^-60 the smaller one does not reach the larger one's last bit.
  if (ex - ey > 60) return ax + ay;
  // Squares computed exactly (as hi + lo) must neither overflow nor lose their low parts, so
  // large and small pairs are scaled by a power of two first.
  double scale = 1;
  if (ex > 1023 + 510) {
    scale = 0x1p700;
    ax *= 0x1p-700;
    ay *= 0x1p-700;
  } else if (ey < 1023 - 450) {
    scale = 0x1p-700;
    ax *= 0x1p700;
    ay *= 0x1p700;
  }
  double hx, lx, hy, ly;
  exactProduct(ax, ax, hx, lx);
  exactProduct(ay, ay, hy, ly);
  // The sum of squares as s + t (s + e is hx + hy exactly), its square root r, and one Newton
  // step on the residual (s + t) - r * r, whose leading part cancels exactly: the rounding of
  // the sum no longer adds to the root's own.
  const double s = hx + hy, b = s - hx;
  const double e = (hx - (s - b)) + (hy - b);
  const double t = (e + lx) + ly;
  const double r = std::sqrt(s + t);
  double rh, rl;
  exactProduct(r, r, rh, rl);
  const double d = ((s - rh) - rl) + t;
  return scale * (r + d / (2 * r));
}

}  // namespace world
