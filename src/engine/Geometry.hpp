#pragma once

#include <cmath>

namespace engine {

// The rule of every box in the game: its left and top edges are inside, its right and bottom
// ones outside, so that boxes side by side never share a point.
template <class T>
constexpr bool inHalfOpenBox(T left, T top, T right, T bottom, T px, T py) {
  return left <= px && px < right && top <= py && py < bottom;
}

// A box of the size and offset `r` placed at (x, y), worked out in doubles: the arithmetic that
// every hit test of a world shares, so that each finds the same edges.
struct PlacedBox {
  double left, top, right, bottom;
};

struct Point {
  float x = 0;
  float y = 0;
};

// An axis-aligned rectangle; x and y are its top-left corner.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  // Left and top edges are inside, right and bottom ones outside.
  bool contains(Point p) const { return inHalfOpenBox(x, y, x + width, y + height, p.x, p.y); }
};

inline PlacedBox placeBox(double x, double y, const Rect& r) {
  const double left = x + r.x, top = y + r.y;
  return {left, top, left + r.width, top + r.height};
}

// A 2D affine transform: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after other: first other, then this.
  Matrix operator*(const Matrix& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Matrix inverted() const {
    float det = a * d - b * c;
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

// Keeps an angle in (-pi, pi].
inline float normalizeAngle(float angle) {
  constexpr float pi = 3.14159265358979323846f;
  constexpr float twoPi = 2 * pi;
  if (angle > pi || angle <= -pi) {
    angle = std::fmod(angle, twoPi);
    if (angle > pi) angle -= twoPi;
    if (angle <= -pi) angle += twoPi;
  }
  return angle;
}

}  // namespace engine
