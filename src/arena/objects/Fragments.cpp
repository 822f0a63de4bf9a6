#include "arena/objects/Fragments.hpp"

#include <numbers>

#include "arena/core/Mode.hpp"
#include "arena/objects/PlayerAmmo.hpp"
#include "arena/players/Player.hpp"

namespace zandrel::ombrisk::objects {

Fragments::Fragments(core::WorldServices& services, double x, double y) : Item(services, x, y) {
  _addImage("item-fragments");
}

void Fragments::useIt(core::Mode& mode) {
  Item::useIt(mode);
  const auto* ship = mode.player();
  if (!ship) return;
  // The burst ignores the ship's guns and whether it may shoot.
  for (int i = 0; i < 8; ++i) {
    mode.addAmmo(
        std::make_unique<PlayerAmmo>(_services, ship->x(), ship->y(), i * std::numbers::pi / 4));
  }
}

}  // namespace zandrel::ombrisk::objects
