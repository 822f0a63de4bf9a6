#include "world/Seeder.hpp"

#include <cmath>

namespace world {

std::uint32_t Seeder::addPopulation(int level, int min, int max, int x, int y, int xVariance,
                                    int yVariance, double delay, double propability,
                                    std::vector<double> parameters) {
  _populations[level].push_back(Population{level, min, max, x, y, xVariance, yVariance, delay, 0,
                                           propability, std::move(parameters)});
  return std::uint32_t(++_size);
}

int Seeder::levelFor(int score, double totalTime, int maxLevel) {
  // Each quotient is cut toward zero on its own; compare in double so that a very long game
  // cannot overflow the conversion.
  double level = double(score / 200) + std::trunc(totalTime / 20);
  if (level > maxLevel) return maxLevel;
  return int(level);
}

const std::vector<Seeder::Population>& Seeder::populationsAt(int level) const {
  static const std::vector<Population> none;
  auto it = _populations.find(level);
  return it == _populations.end() ? none : it->second;
}

}  // namespace world
