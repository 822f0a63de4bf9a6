/*
 * Shows the weapon picture and, when used, runs the shared Item step before adding one to the
 * configured weapons.
 */
#include "zandrel/ombrisk/objects/Weapon.hpp"

#include "zandrel/ombrisk/core/Mode.hpp"

namespace zandrel::ombrisk::objects {

Weapon::Weapon(core::WorldServices& services, double x, double y) : Item(services, x, y) {
  _addImage("item-weapon");
}

void Weapon::useIt(core::Mode& mode) {
  Item::useIt(mode);
  mode.config.weapons += 1;
}

}  // namespace zandrel::ombrisk::objects
