/*
 * Sets up a mode by filling its config with populations for L from 0 to 1000, then hands out bonus
 * guns as the score grows. The constructor does all the seeding; update() lets the base class run
 * first and then checks the score against the next gift.
 */
#include "arena/modes/Classic.hpp"

#include <algorithm>
#include <numbers>

#include "arena/objects/Weapon.hpp"
#include "platform/Random.hpp"

namespace zandrel::ombrisk::modes {

Classic::Classic(core::WorldServices& services) : Mode(services) {
  _music = "loop4";
  config.background = "blue";
  config.playerLives = 3;

  const int w = config.width, h = config.height;
  const int cx = w / 2, cy = h / 2;
  auto& c = config;
  for (int L = 0; L <= 19; ++L) {
    // All the divisions by L here are integer ones, so values change in steps: the amount is 2 at
    // L = 0 and reaches its cap of 10 at L = 16.
    c.statys.addPopulation(L, 2, std::min(L / 2 + 2, 10), cx, cy, w - 200, h - 200, 2 - L / 500);
  }
  for (int L = 19; L <= 24; ++L) {
    c.statys.addPopulation(L, 2, 3, cx, cy, w - 200, h - 200, 2);
  }
  for (int L = 25; L <= 1000; ++L) {
    c.statys.addPopulation(L, 2, 1, cx, cy, w - 200, h - 200, 2 - L / 500);
  }

  for (int L = 2; L <= 19; ++L) {
    // L / 3 is still 0 at L = 2, so the first non-zero amount comes at L = 3 and the cap of 4 at L
    // = 12.
    c.followys.addPopulation(L, 1, std::min(L / 3, 4), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 25; L <= 1000; ++L) {
    c.followys.addPopulation(L, 1, std::min(L / 3, 6), cx, cy, w, h, 3 - L / 400);
  }
  // Chasers from the four corners, in this order.
  for (int L = 2; L <= 500; ++L) {
    c.followys.addPopulation(L, 1, 1, 0, 0, 0, 0, 3);
    c.followys.addPopulation(L, 1, 1, w, 0, 0, 0, 3);
    c.followys.addPopulation(L, 1, 1, 0, h, 0, 0, 3);
    c.followys.addPopulation(L, 1, 1, w, h, 0, 0, 3);
  }

  // The upper band flies straight down; the left column picks its own headings.
  for (int L = 6; L <= 1000; ++L) {
    // The delay falls by whole units: 3.5 below L = 200, then 2.5 up to 399.
    const double delay = 3.5 - L / 200;
    c.linearys.addPopulation(L, 1, std::min(L / 4, 7), cx, 100, w - 200, 0, delay, 1,
                             {std::numbers::pi / 2});
    c.linearys.addPopulation(L, 1, std::min(L / 4, 7), 100, cy, 0, h - 200, delay);
  }

  for (int L = 20; L <= 1000; ++L) {
    c.rapidys.addPopulation(L, 1, std::min(L / 4, 6), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 30; L <= 1000; ++L) {
    c.splittys.addPopulation(L, 1, std::min(L / 4, 5), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 40; L <= 1000; ++L) {
    c.bouncys.addPopulation(L, 1, std::min(L / 4, 5), cx, cy, w, h, 3 - L / 400);
  }
  for (int L = 50; L <= 1000; ++L) {
    c.smartys.addPopulation(L, 1, std::min(L / 4, 5), cx, cy, w, h, 3 - L / 400);
  }
}

void Classic::update(double passedTime) {
  core::Mode::update(passedTime);
  // After the game-over signal the world is gone: touch nothing.
  if (_gone()) return;
  static constexpr int thresholds[] = {1000, 10000, 100000};
  for (int gift = 0; gift < 3; ++gift) {
    // Gifts go out in order and once each. The counter moves on inside the loop, so a score that
    // jumps from 900 to 12,000 gives two guns in a single update.
    if (_currentGift != gift || score() < thresholds[gift]) continue;
    _currentGift = gift + 1;
    auto& random = services().random();
    double x = random.next() * config.width;
    double y = random.next() * config.height;
    _addItem(std::make_unique<objects::Weapon>(services(), x, y));
  }
}

}  // namespace zandrel::ombrisk::modes
