/*
 * Does the common item work when used, then adds 5 to the mode's time.
 */
#include "zandrel/ombrisk/objects/Clock.hpp"

#include "zandrel/ombrisk/core/Mode.hpp"

namespace zandrel::ombrisk::objects {

Clock::Clock(double x, double y) : Item(x, y) {
  _addImage("item-clock");
}

void Clock::useIt(core::Mode& mode) {
  Item::useIt(mode);
  mode.config.time += 5;
}

}  // namespace zandrel::ombrisk::objects
