#pragma once

#include "arena/core/Mode.hpp"

namespace zandrel::ombrisk::modes {

// Vovevazaruv: the ship cannot fire and has no spare; enemies die in the blasts of bombs placed
// every 7 seconds and under the shot bursts placed every 3, each kill worth eight times more.
class Vovevazaruv : public core::Mode {
 public:
  explicit Vovevazaruv(core::WorldServices& services);
};

}  // namespace zandrel::ombrisk::modes
