/*
 * Defines a pickup that runs the base class's use first, then adds its seconds to the mode's time.
 */
#include "arena/objects/Clock.hpp"

#include "arena/core/Mode.hpp"

namespace zandrel::ombrisk::objects {

Clock::Clock(core::WorldServices& services, double x, double y) : Item(services, x, y) {
  _addImage("item-clock");
}

void Clock::useIt(core::Mode& mode) {
  Item::useIt(mode);
  mode.config.time += 5;
}

}  // namespace zandrel::ombrisk::objects
