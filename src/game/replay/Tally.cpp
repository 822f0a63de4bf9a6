#include "game/replay/Tally.hpp"

#include "game/Game.hpp"
#include "game/Play.hpp"
#include "game/Settings.hpp"

namespace zandrel::ombrisk::replay {

namespace {
constexpr const char* deathsKey = "deaths";
}

void Tally::start(const Game& game) {
  _atStart.clear();
  _atStart[deathsKey] = game.keeper().counter(deathsKey);
  for (std::string_view kind : Settings::killCounters)
    _atStart[std::string(kind)] = game.keeper().counter(std::string(kind));
}

Results Tally::finish(const Game& game, const Play& play) const {
  const world::World& world = play.world();
  Results results;
  results.score = world.score();
  results.totalTime = world.totalTime();
  results.deaths = int(game.keeper().counter(deathsKey) - _atStart.at(deathsKey));
  for (std::string_view kind : Settings::killCounters) {
    std::string key(kind);
    results.kills[key] = game.keeper().counter(key) - _atStart.at(key);
  }
  // The world ends its own game after the last life or when the time is up; anything else
  // (the pause dialog, the app closing) leaves the game without a result.
  results.quit = !world.ended();
  return results;
}

}  // namespace zandrel::ombrisk::replay
