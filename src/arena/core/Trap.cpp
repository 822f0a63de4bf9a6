/*
 * Places a trap at its starting point; the base update changes nothing.
 */
#include "arena/core/Trap.hpp"

namespace zandrel::ombrisk::core {

Trap::Trap(double x, double y) {
  setPosition(float(x), float(y));
}

void Trap::update(double) {}

}  // namespace zandrel::ombrisk::core
