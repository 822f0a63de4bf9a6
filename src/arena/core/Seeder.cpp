/*
 * Turns the world's score and play time into batches of new enemies. Entries are filed by level,
 * and a poll looks only at the group of the level it has just worked out. An entry there must
 * first gather its waiting time, then pass its chance draw, before its count and places are drawn.
 * The waiting times live in the table, so polls depend on the ones before them.
 */
#include "arena/core/Seeder.hpp"

#include <cmath>

#include "arena/core/Enemy.hpp"
#include "arena/core/WorldServices.hpp"
#include "platform/Random.hpp"

namespace zandrel::ombrisk::core {

std::uint32_t Seeder::addPopulation(int level, int min, int max, int x, int y, int xVariance,
                                    int yVariance, double delay, double propability,
                                    std::vector<double> parameters) {
  _populations[level].push_back(Population{level, min, max, x, y, xVariance, yVariance, delay, 0,
                                           propability, std::move(parameters)});
  return std::uint32_t(++_size);
}

// The two parts are cut before they are added: 399 points and 39 seconds give 1 + 1 = 2, not 3.
int Seeder::levelFor(int score, double totalTime, int maxLevel) {
  // Each quotient is cut toward zero on its own; compare in double so that a very long game
  // cannot overflow the conversion.
  double level = double(score / 200) + std::trunc(totalTime / 20);
  if (level > maxLevel) return maxLevel;
  return int(level);
}

const std::vector<Seeder::Population>& Seeder::populationsAt(int level) const {
  // A shared empty list lets a level without entries return a reference without adding a group to
  // the table.
  static const std::vector<Population> none;
  auto it = _populations.find(level);
  return it == _populations.end() ? none : it->second;
}

std::vector<std::unique_ptr<Enemy>> Seeder::getPopulation(WorldServices& services,
                                                          Factory baseClass, int score,
                                                          double totalTime,
                                                          std::optional<engine::Rect> excludeArea) {
  // The whole time since the last poll goes to the level reached now; entries of other levels keep
  // their partial wait unchanged.
  _currentTime = totalTime - _lastTime;
  _lastTime = totalTime;
  _level = levelFor(score, totalTime, maxLevel);

  std::vector<std::unique_ptr<Enemy>> result;
  auto it = _populations.find(_level);
  if (it == _populations.end()) return result;

  auto& random = services.random();
  // A point on the area's left or top edge is in it, one on its right or bottom edge is not.
  auto excluded = [&](double x, double y) {
    const engine::Rect& a = *excludeArea;
    return engine::inHalfOpenBox<double>(a.x, a.y, double(a.x) + a.width, double(a.y) + a.height, x,
                                         y);
  };
  for (Population& p : it->second) {
    p.currentDelay += _currentTime;
    if (!(p.currentDelay >= p.delay)) continue;
    // The excess over the delay is dropped.
    p.currentDelay = 0;
    // The wait is already reset here, so a failed chance costs the entry a full delay before it
    // can try again.
    if (!(p.propability >= random.next())) continue;

    // With min 2 and max 5, a draw of 0.5 gives 3.5, cut to 3.
    int count = int(p.min + random.next() * (p.max - p.min));
    if (count == 0) count = 1;
    for (int i = 0; i < count; ++i) {
      auto draw = [&](double& x, double& y) {
        // The area is centred on p.x: with a variance of 100, draws of 0 and 1 give p.x + 50 and
        // p.x - 50.
        x = p.x + p.xVariance / 2.0 - random.next() * p.xVariance;
        y = p.y + p.yVariance / 2.0 - random.next() * p.yVariance;
      };
      double x, y;
      draw(x, y);
      if (excludeArea) {
        for (int redraws = 0; redraws < 100 && excluded(x, y); ++redraws) draw(x, y);
      }
      if (p.parameters.size() > 3) continue;
      if (auto enemy = baseClass(services, x, y, p.parameters)) result.push_back(std::move(enemy));
    }
  }
  return result;
}

}  // namespace zandrel::ombrisk::core
