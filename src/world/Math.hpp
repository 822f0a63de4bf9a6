#pragma once

// The world's own elementary functions. Every platform's libm rounds sin, cos, atan2 and hypot
// in its own way, and one differing last bit in a heading changes a long game; these are built
// from additions, multiplications, divisions and square roots only, each rounded to nearest as
// IEEE 754 says, so they give the same bits wherever they are compiled with contraction off
// (-ffp-contract=off) and without fast-math, which the build checks.
//
// Accuracy, against the correctly rounded result (measured in tests/world/MathTest.cpp over a
// few million arguments, long double giving the exact value): sin and cos are within 0.79 ulp
// for any finite argument, 98 % of them correctly rounded; hypot is correctly rounded but for
// halfway cases closer than 2^-60 ulp; atan2 is within 1.47 ulp, 85 % correctly rounded.
// Special values follow C's Annex F: sin and cos of an infinity or NaN are NaN, hypot of an
// infinity is +inf even beside a NaN, atan2 keeps the signs of zeros and infinities.
//
// std::sqrt is rounded exactly everywhere; floor, trunc, fmod and fabs are exact by their
// definition; so the world calls those from <cmath> and nothing else.
namespace world {

double sin(double x);
double cos(double x);
// Both at once, for the price of one argument reduction; the same bits as sin and cos.
void sincos(double x, double& sine, double& cosine);
// The angle of (x, y) in [-pi, pi].
double atan2(double y, double x);
// sqrt(x*x + y*y) without overflow or underflow on the way.
double hypot(double x, double y);

}  // namespace world
