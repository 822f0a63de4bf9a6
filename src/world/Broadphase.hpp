#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "world/Geometry.hpp"
#include "world/Kinds.hpp"

namespace world {

// The points the shots will test in an update's shot pass, laid out in cells before the enemy
// pass, so that each enemy, right after its step, finds the shots whose points lie in its hit
// box. Together, the enemies' tests give every pair of a shot and an enemy box holding its point,
// and for each shot its enemies in list order: exactly what a scan of the whole list finds.
//
// A cell lists every shot that may lie in the box of an enemy whose centre is in the cell. The
// cells cover the arena and a margin around it; an enemy whose centre lies outside them looks
// through the shots that may reach outside too. A shot that is not at a finite place lies in no
// box and is left out.
class HitGrid {
 public:
  // Lays out the points (xs[k], ys[k]) of the shots k, for an arena of `width` by `height`.
  void build(const std::vector<double>& xs, const std::vector<double>& ys, int width, int height);
  void clear();
  bool built() const { return _built; }
  // Notes the shots whose points lie in the placed box of the enemy at (x, y), to stand at
  // `index` of the list. Enemies are tested in list order.
  void test(float x, float y, const Box& box, std::uint32_t index);
  // After the tests: the enemies each shot hits, shot by shot in list order.
  void sortByShot();
  // The shots laid out.
  std::size_t shots() const { return _xs.size(); }
  // The enemies, ascending, whose boxes hold the point of shot k (after sortByShot).
  const std::uint32_t* begin(std::size_t k) const { return _byShot.data() + _shotStart[k]; }
  const std::uint32_t* end(std::size_t k) const { return _byShot.data() + _shotStart[k + 1]; }

  // Points per cell side.
  static constexpr double cellSize = 24;
  // How far beyond the arena the cells reach.
  static constexpr double margin = 64;

 private:
  void _testOutside(const PlacedBox& box, std::uint32_t index);

  bool _built = false;
  double _x0 = 0, _y0 = 0, _inverse = 1 / cellSize;
  double _cols = 0, _rows = 0;  // as doubles, for the tests of the centres
  std::size_t _columns = 0;
  std::vector<double> _xs, _ys;
  // Each cell's shots as a list, ascending: the cell's first entry, or none, and per entry its
  // shot and the next entry. Only the cells listed in _touched are not empty.
  static constexpr std::uint32_t none = std::uint32_t(-1);
  struct Entry {
    std::uint32_t shot, next;
  };
  std::vector<std::uint32_t> _head;
  std::vector<Entry> _entries;
  std::vector<std::uint32_t> _touched;
  std::vector<std::uint32_t> _outside;  // shots that may lie in boxes centred outside the cells
  std::vector<std::uint32_t> _fill;
  struct Pair {
    std::uint32_t shot, enemy;
  };
  std::vector<Pair> _pairs;  // in the order found: by enemy, then shot
  std::vector<std::uint32_t> _shotStart, _byShot;
};

// The shots of one moment in square cells, for enemies that look for the first
// shot in list order lying within `reach` of them (under `reach` on both axes, then closer than
// `reach`). It gives the same shot as that scan of the whole list. Each cell lists, in list order,
// every shot whose reach overlaps it, so that an enemy looks through its own cell's list only and
// stops at the first shot in reach. Valid while no shot moves and the list stays as it was at the
// build.
class ShotGrid {
 public:
  static constexpr double reach = 200;
  // Points per cell side (wider where the shots are spread over a very large field). Smaller
  // cells list fewer shots that turn out to be out of reach, but each shot goes into more of them.
  static constexpr double side = reach / 2;

  // `xs` and `ys`: the shots' positions, in list order.
  void build(const std::vector<double>& xs, const std::vector<double>& ys);
  void clear() { _built = false; }
  bool built() const { return _built; }
  // The list index of the first shot within reach of (x, y), or -1.
  int firstWithin(double x, double y) const;

 private:
  bool _built = false;
  // Some shot lies so far out that the margins of the cells no longer cover the rounding of its
  // coordinates: the whole list is looked through instead.
  bool _scanAll = false;
  double _x0 = 0, _y0 = 0, _inverse = 1 / side;  // the grid's corner, and 1 / its cell side
  int _cols = 0, _rows = 0;
  std::vector<double> _xs, _ys;
  // Per cell, the first entry of its list of shots or none; per entry, its shot (a list index)
  // and the next entry. Each list runs in list order. A shot that is not at a finite place is
  // in no list.
  static constexpr std::uint32_t none = std::uint32_t(-1);
  struct Entry {
    std::uint32_t shot, next;
  };
  std::vector<std::uint32_t> _head;
  std::vector<Entry> _entries;
};

inline void HitGrid::test(float x, float y, const Box& box, std::uint32_t index) {
  const double fx = (double(x) - _x0) * _inverse, fy = (double(y) - _y0) * _inverse;
  if (fx >= 0 && fx < _cols && fy >= 0 && fy < _rows) {
    // At most 256 cells a side: the plain int conversion rounds them down.
    std::uint32_t e = _head[std::size_t(int(fy)) * _columns + std::size_t(int(fx))];
    if (e == none) return;
    const PlacedBox b = placeBox(x, y, box);
    for (; e != none; e = _entries[e].next) {
      const std::uint32_t k = _entries[e].shot;
      if (inPlacedBox(b, _xs[k], _ys[k])) _pairs.push_back({k, index});
    }
  } else if (!_outside.empty()) {
    _testOutside(placeBox(x, y, box), index);
  }
}

}  // namespace world
