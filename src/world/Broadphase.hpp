#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "world/Geometry.hpp"
#include "world/Pools.hpp"

namespace world {

// A uniform grid over the killable enemies of one moment of an update, so that a shot's point or
// a bomb's blast looks only at the enemies near it. It hands candidates back in list order and
// leaves out only enemies that the plain test would reject, so every kill, score, sound and
// fragment comes out exactly as a scan of the whole list gives it.
//
// The grid is a snapshot: it is valid while no enemy moves and none is removed from the list.
// Enemies appended after the build (a Splitty's fragments) are not in it: callers scan the tail
// of the list from size() on. Enemies that stop being killable stay in it; callers test
// canBeKilled as the plain scan does.
class Broadphase {
 public:
  // Indexes the killable enemies of `enemies` by the cells their hit boxes cover and by the cell
  // of their centre.
  void build(const EnemyPool& enemies);
  // The same for a walk that will only ask for the points (xs[i], ys[i]): only the boxes that
  // cover a cell holding one of them are filled in, so forEachBoxAt answers exactly for points in
  // those cells and may leave boxes out elsewhere. A crowd's boxes far from every shot cost a
  // glance instead of a place in the cells.
  void build(const EnemyPool& enemies, const std::vector<double>& xs,
             const std::vector<double>& ys);
  void clear();
  bool built() const { return _built; }

  // The walk that leaves the enemies where the next build finds them can note their boxes as it
  // goes, while each enemy is at hand: note(enemies, i, j) for the enemy at i that will stand at
  // j of the list, in order, then endNotes with the list's length. The next build takes those and
  // reads only the enemies appended after them. Notes not ended, or ended but not used by the next
  // build, are dropped by the next beginNotes.
  void beginNotes();
  void note(const EnemyPool& enemies, std::size_t at, std::uint32_t index);
  void endNotes(std::size_t listLength) { _noted = listLength; }
  // The length of the list at the build; later entries are not indexed. 0 when the grid could
  // not be laid out (a position that is not finite), so that callers scan everything.
  std::size_t size() const { return _size; }

  // Calls fn(index) for every indexed enemy whose box contains (px, py), by ascending index.
  template <class Fn>
  void forEachBoxAt(double px, double py, Fn&& fn) const;
  // Marks in `marks` (resized to size()) every indexed enemy whose centre may lie within
  // `radius` of (x, y); the others lie farther away for sure. The grid of centres is laid out at
  // the first call after a build, from the list given to it, which must still be there.
  void markCentresNear(double x, double y, double radius, std::vector<std::uint8_t>& marks);

  // Points per cell side: a little under an enemy's box, so that a shot in a crowd looks through
  // a few dozen boxes rather than a hundred, though each box goes into more cells.
  static constexpr double cellSize = 32;

 private:
  struct Box {
    double left, top, right, bottom;
    std::uint32_t index;
  };
  struct Axis {
    double origin = 0;
    double cell = cellSize;
    double inverse = 1 / cellSize;
    int count = 0;
    // The cell of v, or -1 / count when it lies before or after the grid.
    int cellOf(double v) const;
    int clampedCellOf(double v) const;
    // The cell of a value known to lie at or after the origin: the same cell as cellOf gives,
    // without the rounding call.
    std::uint16_t cellFrom(double v) const {
      return std::uint16_t(std::min(int((v - origin) * inverse), count - 1));
    }
  };
  static void fitAxis(Axis& axis, double low, double high);
  // Takes the killable enemies' boxes and lays out the grid over them; false when nothing is to
  // be filled in (the grid is then complete, and empty).
  bool collect(const EnemyPool& enemies);
  // Fills the cells from the boxes; with `wanted`, only the cells it marks.
  void fillCells(const std::vector<std::uint8_t>* wanted);
  void buildCentres();

  static constexpr std::size_t noNotes = std::size_t(-1);
  // How many entries of the list the noted boxes cover, or noNotes.
  std::size_t _noted = noNotes;
  double _boxLow[2] = {}, _boxHigh[2] = {};  // the extent of the boxes so far
  bool _built = false;
  bool _centresBuilt = false;
  const EnemyPool* _source = nullptr;
  std::size_t _size = 0;
  Axis _bx, _by;                          // the grid of hit boxes
  std::vector<std::uint32_t> _boxStart;   // per cell, into _cellBoxes; one more at the end
  std::vector<std::uint32_t> _cellBoxes;  // numbers in _boxes, cell by cell
  std::vector<Box> _boxes;                // the killable enemies' boxes, in list order
  Axis _cx, _cy;                          // the grid of centres
  std::vector<std::uint32_t> _centreStart;
  std::vector<std::uint32_t> _centres;
  // Reused from build to build.
  struct Filed {
    std::uint32_t box;             // in _boxes
    std::uint16_t x0, x1, y0, y1;  // the cells it covers
  };
  std::vector<Filed> _filed;              // the boxes that go into the cells
  std::vector<std::uint8_t> _wanted;      // per cell: a point will be asked there
  std::vector<std::uint8_t> _nearWanted;  // per cell: a wanted one within two to its right, below
  std::vector<std::uint32_t> _fill;
  std::vector<std::uint32_t> _scratch;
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
  std::vector<std::uint32_t> _start;  // per cell, into _shots; one more at the end
  std::vector<std::uint32_t> _shots;  // list indices, cell by cell, ascending in each cell
  struct Cover {
    std::uint16_t c0, c1, r0, r1;  // the cells a shot's reach covers
  };
  std::vector<Cover> _covers;  // per shot; a shot that is not at a finite place covers none
  std::vector<std::uint32_t> _fill;
};

inline void Broadphase::note(const EnemyPool& e, std::size_t at, std::uint32_t index) {
  if (!e.canBeKilled(at)) return;
  const PlacedBox placed = e.box(at);
  _boxes.push_back({placed.left, placed.top, placed.right, placed.bottom, index});
  const Box& b = _boxes.back();
  _boxLow[0] = std::min(_boxLow[0], b.left);
  _boxLow[1] = std::min(_boxLow[1], b.top);
  _boxHigh[0] = std::max(_boxHigh[0], b.right);
  _boxHigh[1] = std::max(_boxHigh[1], b.bottom);
}

template <class Fn>
void Broadphase::forEachBoxAt(double px, double py, Fn&& fn) const {
  if (!_built) return;
  const int cx = _bx.cellOf(px), cy = _by.cellOf(py);
  if (cx < 0 || cy < 0 || cx >= _bx.count || cy >= _by.count) return;
  const std::size_t cell = std::size_t(cy) * std::size_t(_bx.count) + std::size_t(cx);
  for (std::uint32_t i = _boxStart[cell], end = _boxStart[cell + 1]; i < end; ++i) {
    const Box& b = _boxes[_cellBoxes[i]];
    if (inHalfOpenBox(b.left, b.top, b.right, b.bottom, px, py)) fn(b.index);
  }
}

}  // namespace world
