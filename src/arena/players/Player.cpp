/*
 * Builds the ship with a picture chosen once, from the points held at construction, and takes that
 * picture away on death.
 */
#include "arena/players/Player.hpp"

#include <string>

#include "engine/Image.hpp"

namespace zandrel::ombrisk::players {

namespace {
constexpr double levelThresholds[] = {2000,   5000,   10000,  20000,  50000,  70000, 100000,
                                      200000, 300000, 400000, 500000, 600000, 700000};
}  // namespace

int Player::levelFor(double points) {
  int level = 0;
  for (double threshold : levelThresholds) {
    // Only points above a threshold count: 2,000 gives 0, 2,001 gives 1 and 20,000 gives 3.
    if (points > threshold) ++level;
  }
  return level;
}

Player::Player(core::WorldServices& services) : _services(services) {
  std::string texture = "player-level" + std::to_string(levelFor(_services.totalPoints()));
  auto* image = addChild(std::make_unique<engine::Image>(_services.texture(texture)));
  image->setPosition(-26.f, -41.5f);
}

void Player::kill() {
  _services.addToCounter("deaths");
  // The check lets a ship whose picture is already gone pass through.
  if (numChildren() > 0) removeChildAt(0, true);
}

}  // namespace zandrel::ombrisk::players
