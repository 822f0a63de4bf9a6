#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.hpp"

namespace zandrel::ombrisk::core {

class Enemy;
class WorldServices;

// Decides when enemies of one kind enter the arena, how many at once and where. Each entry of
// the table is bound to one level; a poll turns the score and the play time into a level,
// advances the waiting time of that level's entries and creates the batches that are due.
class Seeder {
 public:
  // Creates one enemy at (x, y) with up to three extra construction arguments.
  using Factory = std::unique_ptr<Enemy> (*)(WorldServices& services, double x, double y,
                                             std::span<const double> parameters);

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

  // Appends one entry and returns the number of entries now in the table.
  std::uint32_t addPopulation(int level, int min, int max, int x, int y, int xVariance,
                              int yVariance, double delay, double propability = 1,
                              std::vector<double> parameters = {});

  // Polls the table with the world's score and total play time (which never decreases). New
  // enemies avoid `excludeArea` (left, top, width, height) for up to 100 redraws each. Every
  // draw comes from the services' random source, and the enemies are made with those services;
  // they come back in creation order, not yet placed in any world.
  std::vector<std::unique_ptr<Enemy>> getPopulation(WorldServices& services, Factory baseClass,
                                                    int score, double totalTime,
                                                    std::optional<engine::Rect> excludeArea = {});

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

}  // namespace zandrel::ombrisk::core
