#pragma once

#include "world/ModeConfig.hpp"

namespace world {

// Duzevivaz: every seeded kind, three spare ships, free shooting, and an extra gun as a gift at
// 1,000, 10,000 and 100,000 points.
ModeConfig duzevivaz();
// Vovevazaruv: no shooting and no spare ship; bombs every 7 seconds and bursts of shots every 3
// do the killing, and every kill is worth eight times as much.
ModeConfig vovevazaruv();

}  // namespace world
