/*
 * Measures how far the sine, cosine, arc tangent and hypotenuse of the world's maths lie from long
 * double references, and pins their exact bits. The accuracy tests draw arguments from a numbered
 * bit source, turn each result into an error in ulps and gather the errors in a tally, whose worst
 * case and share of well-rounded results are then held to limits. The other tests check hard
 * arguments, special values, agreement between the joint and the separate sine and cosine, and one
 * fingerprint over the functions.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "math-check/Fingerprint.hpp"
#include "world/Math.hpp"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The error of got in units in the last place of the exact value, taken from long double,
// whose 64-bit mantissa (80-bit x87, or 113-bit quad) measures a double's error to a
// thousandth of an ulp.
double ulpError(double got, long double exact) {
  // A NaN, or an infinity the exact value does not share, counts as an infinite error, so it fails
  // whatever bound the caller sets.
  if (std::isnan(got) || std::isinf(got)) return std::isinf(got) && got == exact ? 0 : inf;
  int e = 0;
  std::frexp(double(exact), &e);
  // frexp gives a fraction in [0.5, 1), hence the 53: for 1.0, e is 1 and the ulp 2^-52. The floor
  // of -1074 is the spacing of subnormal doubles, which shrinks no further.
  const long double ulp = std::ldexp(1.0L, std::max(e - 53, -1074));
  return double(std::fabs((static_cast<long double>(got) - exact) / ulp));
}

struct Measured {
  double worst = 0;
  double worstArgument = 0, worstSecond = 0;
  long rounded = 0, count = 0;
  // An error of exactly half an ulp still counts as correctly rounded. Among equal worst errors
  // the first argument stays.
  void add(double error, double x, double y = 0) {
    ++count;
    if (error <= 0.5) ++rounded;
    if (error > worst) worst = error, worstArgument = x, worstSecond = y;
  }
};

std::ostream& operator<<(std::ostream& out, const Measured& m) {
  return out << "worst " << m.worst << " ulp at " << m.worstArgument << ", " << m.worstSecond
             << "; " << m.rounded << " of " << m.count << " correctly rounded";
}

// The bounds said in Math.hpp, over a million arguments or pairs of each kind.
TEST(WorldMath, SinAndCosStayWithinTheirBoundOfTheCorrectlyRoundedResult) {
  mathcheck::Bits bits(1);
  Measured sine, cosine;
  const int ranges[][2] = {{-4, 1}, {-60, 30}, {30, 1023}};
  const int counts[] = {1000000, 500000, 100000};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < counts[k]; ++i) {
      const double x = bits.number(ranges[k][0], ranges[k][1]);
      sine.add(ulpError(world::sin(x), sinl(x)), x);
      cosine.add(ulpError(world::cos(x), cosl(x)), x);
    }
  }
  EXPECT_LT(sine.worst, 0.8) << sine;
  EXPECT_LT(cosine.worst, 0.8) << cosine;
  // Multiplying before dividing keeps the integer arithmetic meaningful: 1600000 * 97 / 100 is
  // 1552000, whereas 97 / 100 alone would be 0.
  EXPECT_GT(sine.rounded, sine.count * 97 / 100) << sine;
  EXPECT_GT(cosine.rounded, cosine.count * 97 / 100) << cosine;
  std::cout << "sin: " << sine << "\ncos: " << cosine << "\n";
}

TEST(WorldMath, Atan2AndHypotStayWithinTheirBoundOfTheCorrectlyRoundedResult) {
  mathcheck::Bits bits(2);
  Measured angle, length;
  const int ranges[][2] = {{-8, 8}, {-1022, 1023}};
  const int counts[] = {1000000, 200000};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < counts[k]; ++i) {
      const double y = bits.number(ranges[k][0], ranges[k][1]);
      const double x = bits.number(ranges[k][0], ranges[k][1]);
      angle.add(ulpError(world::atan2(y, x), atan2l(y, x)), y, x);
      // The arguments are recorded in the order each function takes them, y first for atan2 and x
      // first here, so a printed worst case can be pasted back into the call.
      length.add(ulpError(world::hypot(x, y), hypotl(x, y)), x, y);
    }
  }
  EXPECT_LT(angle.worst, 1.6) << angle;
  // Half an ulp is also the limit for counting as rounded, so this asks for a correctly rounded
  // length on every pair.
  EXPECT_LE(length.worst, 0.5) << length;
  EXPECT_GT(angle.rounded, angle.count * 80 / 100) << angle;
  EXPECT_GT(length.rounded, length.count * 999 / 1000) << length;
  std::cout << "atan2: " << angle << "\nhypot: " << length << "\n";
}

// The arguments where reductions lose the most: close to multiples of pi/2, and the double
// nearest a multiple of pi/2 among all doubles (6381956970095103 * 2^797).
TEST(WorldMath, ArgumentsCloseToMultiplesOfHalfPiKeepTheirBits) {
  const double close[] = {
      0x1.921fb54442d18p+0,  0x1.921fb54442d18p+1,         0x1.2d97c7f3321d2p+2,
      0x1.921fb54442d18p+10, 0x1.921fb54442d18p+19,        0x1.921fb54442d18p+20,
      0x1.921fb54442d18p+40, 6381956970095103.0 * 0x1p797, 0x1.fffffffffffffp+1023};
  for (double x : close) {
    for (double v : {x, -x}) {
      EXPECT_LT(ulpError(world::sin(v), sinl(v)), 0.8) << v;
      // The ulp shrinks with the result: at the double nearest pi/2 the cosine is about 6.1e-17
      // and its ulp 2^-106, so a reduction with pi/2 held merely to double precision would miss by
      // far.
      EXPECT_LT(ulpError(world::cos(v), cosl(v)), 0.8) << v;
    }
  }
}

TEST(WorldMath, SpecialValuesFollowTheCStandard) {
  EXPECT_TRUE(std::signbit(world::sin(-0.0)));
  EXPECT_EQ(world::cos(-0.0), 1.0);
  for (double v : {inf, -inf, nan}) {
    EXPECT_TRUE(std::isnan(world::sin(v)));
    EXPECT_TRUE(std::isnan(world::cos(v)));
  }
  const double pi = 0x1.921fb54442d18p+1;
  struct Case {
    double y, x, angle;
  } cases[] = {{0.0, 1, 0.0},    {-0.0, 1, -0.0},     {0.0, -0.0, pi},    {-0.0, -1, -pi},
               {1, 0.0, pi / 2}, {-1, -0.0, -pi / 2}, {inf, inf, pi / 4}, {-inf, -inf, -3 * pi / 4},
               {1, inf, 0.0},    {-1, -inf, -pi},     {inf, -5, pi / 2},  {1e-300, -1e300, pi}};
  for (const Case& c : cases) {
    const double got = world::atan2(c.y, c.x);
    EXPECT_EQ(got, c.angle) << c.y << ", " << c.x;
    // 0.0 and -0.0 compare equal, so the sign needs its own check.
    EXPECT_EQ(std::signbit(got), std::signbit(c.angle)) << c.y << ", " << c.x;
  }
  EXPECT_TRUE(std::isnan(world::atan2(nan, 1)));
  EXPECT_EQ(world::hypot(inf, nan), inf);
  EXPECT_EQ(world::hypot(nan, -inf), inf);
  EXPECT_TRUE(std::isnan(world::hypot(nan, 1)));
  EXPECT_EQ(world::hypot(3, -4), 5);
  // Squaring 3e300 would overflow, and squaring 3e-310 below would give zero, so both need
  // scaling.
  EXPECT_EQ(world::hypot(3e300, 4e300), 5e300);
  EXPECT_EQ(world::hypot(3e-310, 4e-310), 5e-310);
  EXPECT_EQ(world::hypot(-0.0, 0.0), 0.0);
}

TEST(WorldMath, SincosGivesTheBitsOfSinAndCos) {
  mathcheck::Bits bits(3);
  for (int i = 0; i < 200000; ++i) {
    const double x = bits.number(-40, 40);
    double s, c;
    world::sincos(x, s, c);
    // Comparing bits also tells apart zeros of different sign, and ASSERT stops at the first
    // mismatch rather than reporting thousands.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(s), std::bit_cast<std::uint64_t>(world::sin(x))) << x;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(c), std::bit_cast<std::uint64_t>(world::cos(x))) << x;
  }
}

// The same bits as on every other platform: scripts/cross-check.sh prints this fingerprint
// from the x86-64, wasm32 and ARM64 builds, and a change of it changes every recorded game.
TEST(WorldMath, FingerprintIsTheOneEveryPlatformGives) {
  EXPECT_EQ(
      mathcheck::format(mathcheck::fingerprint()),
      "sin a56fcd48505a72b2 cos 0dcc34de24dbbd9c sincos 45c8b1edd9e2115f atan2 5cd96957c0cb6cde "
      "hypot 8302169a2f0ba3a5");
}

}  // namespace
