/*
 * Defines a pickup that runs the base class's use first, then raises the gun count in the mode's
 * config.
 */
#include "arena/objects/Weapon.hpp"

#include "arena/core/Mode.hpp"

namespace zandrel::ombrisk::objects {

Weapon::Weapon(core::WorldServices& services, double x, double y) : Item(services, x, y) {
  _addImage("item-weapon");
}

void Weapon::useIt(core::Mode& mode) {
  Item::useIt(mode);
  mode.config.weapons += 1;
}

}  // namespace zandrel::ombrisk::objects
