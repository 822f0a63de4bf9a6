#pragma once

#include <map>
#include <string>

#include "game/replay/Recording.hpp"

namespace zandrel::ombrisk {
class Game;
class Play;
}  // namespace zandrel::ombrisk

namespace zandrel::ombrisk::replay {

// Counts what one game does to the record (deaths, kills per kind) between its start and its end.
class Tally {
 public:
  void start(const Game& game);
  // The results of the game that has just ended with the game-over signal's `score`.
  Results finish(const Game& game, const Play& play) const;

 private:
  std::map<std::string, long long> _atStart;
};

}  // namespace zandrel::ombrisk::replay
