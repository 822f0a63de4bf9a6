/*
 * Sets up a mode purely through its config: the constructor switches shooting off, sets the bomb
 * and burst intervals and seeds four kinds of enemy, and the base class does the rest.
 */
#include "arena/modes/Vovevazaruv.hpp"

#include <algorithm>

namespace zandrel::ombrisk::modes {

Vovevazaruv::Vovevazaruv(core::WorldServices& services) : Mode(services) {
  _music = "loop5";
  config.background = "pink";
  config.playerLives = 0;
  config.playerCanShoot = false;
  config.scoreMultiplier = 80;
  config.bombsInterval = 7;
  config.fragmentsInterval = 3;

  const int w = config.width, h = config.height;
  const int cx = w / 2, cy = h / 2;
  auto& c = config;
  for (int L = 0; L <= 1000; ++L) {
    c.statys.addPopulation(L, 2, std::min(L / 2 + 2, 10), cx, cy, w - 200, h - 200, 2 - L / 500);
  }
  for (int L = 2; L <= 1000; ++L) {
    // Integer division makes the amount 0 at L = 2, 1 from L = 3 and 8 from L = 24 on.
    c.followys.addPopulation(L, 1, std::min(L / 3, 8), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 20; L <= 1000; ++L) {
    c.rapidys.addPopulation(L, 1, std::min(L / 4, 10), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 40; L <= 1000; ++L) {
    c.bouncys.addPopulation(L, 1, std::min(L / 4, 5), cx, cy, w, h, 3 - L / 400);
  }
}

}  // namespace zandrel::ombrisk::modes
