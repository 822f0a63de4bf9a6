/*
 * Defines a pickup that runs the base class's use first, then raises the speed; repeated pickups
 * add up.
 */
#include "arena/objects/Boost.hpp"

#include "arena/core/Mode.hpp"

namespace zandrel::ombrisk::objects {

Boost::Boost(core::WorldServices& services, double x, double y) : Item(services, x, y) {
  _addImage("item-boost");
}

void Boost::useIt(core::Mode& mode) {
  Item::useIt(mode);
  mode.config.playerSpeed += 20;
}

}  // namespace zandrel::ombrisk::objects
