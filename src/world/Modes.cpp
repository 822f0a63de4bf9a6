/*
 * Builds the starting settings of the two modes, each returned as a ModeConfig by value. A
 * function first overrides some defaults, then fills the seeders' tables in loops over L.
 * Positions and spreads are worked out from the arena's size at that moment, so a later change of
 * width or height does not reach them. The divisions of L are between ints, so the values derived
 * from it change in steps.
 */
#include "world/Modes.hpp"

#include <algorithm>
#include <numbers>

namespace world {

ModeConfig duzevivaz() {
  ModeConfig c;
  c.playerLives = 3;
  c.gifts = {1000, 10000, 100000};

  const int w = c.width, h = c.height;
  const int cx = w / 2, cy = h / 2;
  Seeder& statys = c.seeder(Kind::Staty);
  for (int L = 0; L <= 19; ++L) {
    // The third argument rises by one every second L: 2 at L = 0, 3 at 2, and the cap of 10 from
    // 16 on.
    statys.addPopulation(L, 2, std::min(L / 2 + 2, 10), cx, cy, w - 200, h - 200, 2 - L / 500);
  }
  for (int L = 19; L <= 24; ++L) {
    statys.addPopulation(L, 2, 3, cx, cy, w - 200, h - 200, 2);
  }
  for (int L = 25; L <= 1000; ++L) {
    statys.addPopulation(L, 2, 1, cx, cy, w - 200, h - 200, 2 - L / 500);
  }

  Seeder& followys = c.seeder(Kind::Followy);
  for (int L = 2; L <= 19; ++L) {
    followys.addPopulation(L, 1, std::min(L / 3, 4), cx, cy, w, h, 3 - L / 400);
  }
  // L / 3 is already 8 at L = 25, so the cap of 6 holds for this whole loop.
  for (int L = 25; L <= 1000; ++L) {
    followys.addPopulation(L, 1, std::min(L / 3, 6), cx, cy, w, h, 3 - L / 400);
  }
  // Chasers from the four corners, in this order.
  for (int L = 2; L <= 500; ++L) {
    followys.addPopulation(L, 1, 1, 0, 0, 0, 0, 3);
    followys.addPopulation(L, 1, 1, w, 0, 0, 0, 3);
    followys.addPopulation(L, 1, 1, 0, h, 0, 0, 3);
    followys.addPopulation(L, 1, 1, w, h, 0, 0, 3);
  }

  // The upper band flies straight down; the left column picks its own headings.
  Seeder& linearys = c.seeder(Kind::Lineary);
  for (int L = 6; L <= 1000; ++L) {
    // L / 200 drops its fraction before the subtraction: the delay is 3.5 up to L = 199, then 2.5
    // from 200 to 399.
    const double delay = 3.5 - L / 200;
    linearys.addPopulation(L, 1, std::min(L / 4, 7), cx, 100, w - 200, 0, delay, 1,
                           {std::numbers::pi / 2});
    linearys.addPopulation(L, 1, std::min(L / 4, 7), 100, cy, 0, h - 200, delay);
  }

  for (int L = 20; L <= 1000; ++L) {
    c.seeder(Kind::Rapidy).addPopulation(L, 1, std::min(L / 4, 6), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 30; L <= 1000; ++L) {
    c.seeder(Kind::Splitty).addPopulation(L, 1, std::min(L / 4, 5), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 40; L <= 1000; ++L) {
    c.seeder(Kind::Bouncy).addPopulation(L, 1, std::min(L / 4, 5), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 50; L <= 1000; ++L) {
    c.seeder(Kind::Smarty).addPopulation(L, 1, std::min(L / 4, 5), cx, cy, w, h, 3 - L / 400);
  }
  return c;
}

ModeConfig vovevazaruv() {
  ModeConfig c;
  // The first death takes this to -1, which ends the game.
  c.playerLives = 0;
  c.playerCanShoot = false;
  c.scoreMultiplier = 80;
  c.bombsInterval = 7;
  c.fragmentsInterval = 3;

  const int w = c.width, h = c.height;
  const int cx = w / 2, cy = h / 2;
  for (int L = 0; L <= 1000; ++L) {
    c.seeder(Kind::Staty)
        .addPopulation(L, 2, std::min(L / 2 + 2, 10), cx, cy, w - 200, h - 200, 2 - L / 500);
  }
  for (int L = 2; L <= 1000; ++L) {
    c.seeder(Kind::Followy).addPopulation(L, 1, std::min(L / 3, 8), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 20; L <= 1000; ++L) {
    c.seeder(Kind::Rapidy).addPopulation(L, 1, std::min(L / 4, 10), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 40; L <= 1000; ++L) {
    c.seeder(Kind::Bouncy).addPopulation(L, 1, std::min(L / 4, 5), cx, cy, w, h, 3 - L / 400);
  }
  return c;
}

}  // namespace world
