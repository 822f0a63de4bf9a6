#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "world/Geometry.hpp"
#include "world/Random.hpp"

namespace world {

// Decides when enemies of one kind enter the arena, how many at once and where. Each entry of
// the table is bound to one level; a poll turns the score and the play time into a level,
// advances the waiting time of that level's entries and places the batches that are due.
class Seeder {
 public:
  struct Population {
    int level = 0;
    int min = 0;
    int max = 0;
    int x = 0;
    int y = 0;
    // Full width and height of the placement area.
    int xVariance = 0;
    int yVariance = 0;
    // Seconds to accumulate at this level between two firings.
    double delay = 0;
    double currentDelay = 0;
    // Chance that a firing creates enemies.
    double propability = 1;
    std::vector<double> parameters;
  };

  // An area new enemies avoid: left, top, width and height, in points as the ship's position
  // gives them.
  struct Area {
    float x = 0, y = 0, width = 0, height = 0;
  };

  // Appends one entry and returns the number of entries now in the table.
  std::uint32_t addPopulation(int level, int min, int max, int x, int y, int xVariance,
                              int yVariance, double delay, double propability = 1,
                              std::vector<double> parameters = {});

  // Polls the table with the world's score and total play time (which never decreases). Each
  // new enemy is handed to make(x, y, parameters) as soon as it is placed, before the next one's
  // draws: making one may draw too. New enemies avoid `excludeArea` for up to 100 redraws each.
  template <class Make>
  void getPopulation(Random& random, int score, double totalTime,
                     const std::optional<Area>& excludeArea, Make&& make);

  // The level rule: 200 points or 20 seconds each make a level, at most `maxLevel`.
  static int levelFor(int score, double totalTime, int maxLevel = 1000);

  int maxLevel = 1000;

  std::size_t size() const { return _size; }
  int level() const { return _level; }
  // The entries of one level, in table order (empty when there are none).
  const std::vector<Population>& populationsAt(int level) const;

 private:
  // Entries grouped by level; each group keeps table order.
  std::unordered_map<int, std::vector<Population>> _populations;
  std::size_t _size = 0;
  double _lastTime = 0;
  double _currentTime = 0;
  int _level = 0;
};

template <class Make>
void Seeder::getPopulation(Random& random, int score, double totalTime,
                           const std::optional<Area>& excludeArea, Make&& make) {
  _currentTime = totalTime - _lastTime;
  _lastTime = totalTime;
  _level = levelFor(score, totalTime, maxLevel);
  auto it = _populations.find(_level);
  if (it == _populations.end()) return;
  // A point on the area's left or top edge is in it, one on its right or bottom edge is not.
  auto excluded = [&](double x, double y) {
    const Area& a = *excludeArea;
    return inHalfOpenBox<double>(a.x, a.y, double(a.x) + a.width, double(a.y) + a.height, x, y);
  };
  for (Population& p : it->second) {
    p.currentDelay += _currentTime;
    if (!(p.currentDelay >= p.delay)) continue;
    // The excess over the delay is dropped.
    p.currentDelay = 0;
    if (!(p.propability >= random.next())) continue;

    int count = int(p.min + random.next() * (p.max - p.min));
    if (count == 0) count = 1;
    for (int i = 0; i < count; ++i) {
      auto draw = [&](double& x, double& y) {
        x = p.x + p.xVariance / 2.0 - random.next() * p.xVariance;
        y = p.y + p.yVariance / 2.0 - random.next() * p.yVariance;
      };
      double x, y;
      draw(x, y);
      if (excludeArea) {
        for (int redraws = 0; redraws < 100 && excluded(x, y); ++redraws) draw(x, y);
      }
      if (p.parameters.size() > 3) continue;
      make(x, y, std::span<const double>(p.parameters));
    }
  }
}

}  // namespace world
