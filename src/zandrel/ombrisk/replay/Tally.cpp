#include "zandrel/ombrisk/replay/Tally.hpp"

#include "zandrel/ombrisk/Game.hpp"
#include "zandrel/ombrisk/Settings.hpp"
#include "zandrel/ombrisk/core/Mode.hpp"
#include "zandrel/ombrisk/players/Player.hpp"

namespace zandrel::ombrisk::replay {

namespace {
constexpr const char* deathsKey = "deaths";
}

void Tally::start(const Game& game) {
  _atStart.clear();
  _atStart[deathsKey] = game.counter(deathsKey);
  for (std::string_view kind : Settings::killCounters)
    _atStart[std::string(kind)] = game.counter(std::string(kind));
}

Results Tally::finish(const Game& game, const core::Mode& world, int score) const {
  Results results;
  results.score = world.score();
  results.totalTime = world.totalTime();
  results.deaths = int(game.counter(deathsKey) - _atStart.at(deathsKey));
  for (std::string_view kind : Settings::killCounters) {
    std::string key(kind);
    results.kills[key] = game.counter(key) - _atStart.at(key);
  }
  // The world ends its own game with its score, after the last life or when the time is up;
  // only the pause dialog ends one with 0 while neither has happened.
  bool livesGone = world.player() && world.player()->lives < 0;
  bool timeUp = world.config.time > -1 && world.config.time <= 0;
  results.quit = score == 0 && (world.score() != 0 || (!livesGone && !timeUp));
  return results;
}

}  // namespace zandrel::ombrisk::replay
