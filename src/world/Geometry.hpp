#pragma once

#include <cmath>

namespace world {

// A box of the size and offset of a hit box, relative to its owner's centre: (x, y) is the
// top-left corner. Boxes never turn with their owner.
struct Box {
  float x = 0, y = 0, width = 0, height = 0;
};

// A box placed at its owner's position, worked out in doubles: every hit test of the world
// shares this arithmetic, so that each finds the same edges.
struct PlacedBox {
  double left, top, right, bottom;
};

inline PlacedBox placeBox(double x, double y, const Box& b) {
  const double left = x + b.x, top = y + b.y;
  return {left, top, left + b.width, top + b.height};
}

// The rule of every box in the game: its left and top edges are inside, its right and bottom
// ones outside, so that boxes side by side never share a point.
template <class T>
constexpr bool inHalfOpenBox(T left, T top, T right, T bottom, T px, T py) {
  return left <= px && px < right && top <= py && py < bottom;
}

inline bool inPlacedBox(const PlacedBox& b, double px, double py) {
  return inHalfOpenBox(b.left, b.top, b.right, b.bottom, px, py);
}

// Keeps a heading in (-pi, pi], as headings are stored.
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

}  // namespace world
