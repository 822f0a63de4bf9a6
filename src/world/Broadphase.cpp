#include "world/Broadphase.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "world/Math.hpp"

namespace world {

namespace {
// Enough cells for a crowded arena; a scene spread wider gets larger cells instead.
constexpr int maxCellsPerAxis = 256;

// The cell of a coordinate, -1 before the grid, `count` after it. It never decreases as the
// coordinate grows: the subtraction, the multiplication and the rounding down all keep order.
int cellFor(double v, double origin, double inverse, int count) {
  const double c = std::floor((v - origin) * inverse);
  if (!(c >= 0)) return -1;  // also NaN
  if (c >= count) return count;
  return int(c);
}
}  // namespace

int Broadphase::Axis::cellOf(double v) const {
  return cellFor(v, origin, inverse, count);
}

int Broadphase::Axis::clampedCellOf(double v) const {
  return std::clamp(cellOf(v), 0, count - 1);
}

void Broadphase::fitAxis(Axis& axis, double low, double high) {
  axis.origin = low;
  axis.cell = cellSize;
  double span = high - low;
  if (span / axis.cell >= maxCellsPerAxis) axis.cell = span / (maxCellsPerAxis - 1);
  // The cell of `high` is the last one; a point there or beyond lies in no box.
  axis.count = int(std::floor(span / axis.cell)) + 1;
  axis.count = std::clamp(axis.count, 1, maxCellsPerAxis + 1);
  axis.inverse = 1 / axis.cell;
}

void Broadphase::clear() {
  _built = false;
  _size = 0;
}

void Broadphase::build(const EnemyPool& enemies) {
  if (collect(enemies)) fillCells(nullptr);
  _built = true;
}

void Broadphase::build(const EnemyPool& enemies, const std::vector<double>& xs,
                       const std::vector<double>& ys) {
  if (collect(enemies)) {
    // The cell of each point as forEachBoxAt finds it.
    _wanted.assign(std::size_t(_bx.count) * std::size_t(_by.count), 0);
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
      const int cx = _bx.cellOf(xs[i]), cy = _by.cellOf(ys[i]);
      if (cx < 0 || cy < 0 || cx >= _bx.count || cy >= _by.count) continue;
      _wanted[std::size_t(cy) * std::size_t(_bx.count) + std::size_t(cx)] = 1;
    }
    fillCells(&_wanted);
  }
  _built = true;
}

void Broadphase::beginNotes() {
  _noted = noNotes;
  _boxes.clear();
  constexpr double inf = std::numeric_limits<double>::infinity();
  _boxLow[0] = _boxLow[1] = inf;
  _boxHigh[0] = _boxHigh[1] = -inf;
}

bool Broadphase::collect(const EnemyPool& enemies) {
  _built = false;
  _centresBuilt = false;
  _source = &enemies;
  _size = enemies.size();
  _scratch.clear();
  // The noted boxes stand for the first entries; without them every entry is read.
  std::size_t from = _noted;
  if (from == noNotes || from > enemies.size()) {
    beginNotes();
    from = 0;
  }
  _noted = noNotes;
  for (std::size_t i = from; i < enemies.size(); ++i) note(enemies, i, std::uint32_t(i));
  const double boxLow[2] = {_boxLow[0], _boxLow[1]}, boxHigh[2] = {_boxHigh[0], _boxHigh[1]};
  for (double v : {boxLow[0], boxLow[1], boxHigh[0], boxHigh[1]}) {
    if (std::isfinite(v)) continue;
    // Nothing killable, or a position gone astray: an empty grid. In the second case it
    // indexes nothing at all, so that callers scan the whole list.
    if (!_boxes.empty()) _size = 0;
    _bx.count = _by.count = _cx.count = _cy.count = 0;
    _boxStart.assign(1, 0);
    _centreStart.assign(1, 0);
    _centres.clear();
    _cellBoxes.clear();
    _boxes.clear();
    _centresBuilt = true;
    return false;
  }
  fitAxis(_bx, boxLow[0], boxHigh[0]);
  fitAxis(_by, boxLow[1], boxHigh[1]);
  return true;
}

void Broadphase::fillCells(const std::vector<std::uint8_t>* wanted) {
  // Each box's covered cells worked out once, counted per cell, then the box numbers laid out
  // cell by cell (a counting sort), each cell in list order. The boxes stay where they are.
  const std::size_t cells = std::size_t(_bx.count) * std::size_t(_by.count);
  const std::size_t columns = std::size_t(_bx.count), rows = std::size_t(_by.count);
  // With wanted cells, a box goes in only when it covers one of them. Per cell, whether a wanted
  // one lies within `reach` cells to its right and below: a box spanning no more than that each
  // way is settled by its first cell alone.
  constexpr std::size_t reach = 2;
  if (wanted) {
    _nearWanted.assign(cells, 0);
    for (std::size_t y = 0; y < rows; ++y) {
      for (std::size_t x = 0; x < columns; ++x) {
        if (!(*wanted)[y * columns + x]) continue;
        for (std::size_t ny = y >= reach ? y - reach : 0; ny <= y; ++ny) {
          for (std::size_t nx = x >= reach ? x - reach : 0; nx <= x; ++nx)
            _nearWanted[ny * columns + nx] = 1;
        }
      }
    }
  }
  // Whether a box goes in follows no pattern in a crowd: it is written down either way and
  // counted only when it does, without a branch.
  _filed.resize(_boxes.size());
  std::size_t filed = 0;
  for (std::size_t k = 0; k < _boxes.size(); ++k) {
    const Box& b = _boxes[k];
    const Filed f{std::uint32_t(k), _bx.cellFrom(b.left), _bx.cellFrom(b.right),
                  _by.cellFrom(b.top), _by.cellFrom(b.bottom)};
    bool in = true;
    if (wanted) {
      if (std::size_t(f.x1 - f.x0) <= reach && std::size_t(f.y1 - f.y0) <= reach) {
        in = _nearWanted[std::size_t(f.y0) * columns + f.x0] != 0;
      } else {
        in = false;
        for (int y = f.y0; y <= f.y1; ++y) {
          for (int x = f.x0; x <= f.x1; ++x) in |= (*wanted)[std::size_t(y) * columns + x] != 0;
        }
      }
    }
    _filed[filed] = f;
    filed += std::size_t(in);
  }
  _filed.resize(filed);
  _boxStart.assign(cells + 1, 0);
  for (const Filed& f : _filed) {
    for (int y = f.y0; y <= f.y1; ++y) {
      std::uint32_t* row = &_boxStart[std::size_t(y) * columns + 1];
      for (int x = f.x0; x <= f.x1; ++x) ++row[x];
    }
  }
  for (std::size_t c = 0; c < cells; ++c) _boxStart[c + 1] += _boxStart[c];
  _cellBoxes.resize(_boxStart[cells]);
  _fill.assign(_boxStart.begin(), _boxStart.end() - 1);
  for (const Filed& f : _filed) {
    for (int y = f.y0; y <= f.y1; ++y) {
      std::uint32_t* row = &_fill[std::size_t(y) * columns];
      for (int x = f.x0; x <= f.x1; ++x) _cellBoxes[row[x]++] = f.box;
    }
  }
}

void Broadphase::buildCentres() {
  _centresBuilt = true;
  const EnemyPool& enemies = *_source;
  constexpr double inf = std::numeric_limits<double>::infinity();
  double centreLow[2] = {inf, inf}, centreHigh[2] = {-inf, -inf};
  for (const Box& b : _boxes) {
    const double x = enemies.x[b.index], y = enemies.y[b.index];
    centreLow[0] = std::min(centreLow[0], x);
    centreLow[1] = std::min(centreLow[1], y);
    centreHigh[0] = std::max(centreHigh[0], x);
    centreHigh[1] = std::max(centreHigh[1], y);
  }
  fitAxis(_cx, centreLow[0], centreHigh[0]);
  fitAxis(_cy, centreLow[1], centreHigh[1]);
  // One cell each.
  const std::size_t centreCells = std::size_t(_cx.count) * std::size_t(_cy.count);
  _centreStart.assign(centreCells + 1, 0);
  _scratch.resize(_boxes.size());
  for (std::size_t k = 0; k < _boxes.size(); ++k) {
    const std::uint32_t index = _boxes[k].index;
    const std::uint32_t cell = std::uint32_t(_cy.clampedCellOf(enemies.y[index]) * _cx.count +
                                             _cx.clampedCellOf(enemies.x[index]));
    _scratch[k] = cell;
    ++_centreStart[cell + 1];
  }
  for (std::size_t c = 0; c < centreCells; ++c) _centreStart[c + 1] += _centreStart[c];
  _centres.resize(_boxes.size());
  _fill.assign(_centreStart.begin(), _centreStart.end() - 1);
  for (std::size_t k = 0; k < _boxes.size(); ++k) _centres[_fill[_scratch[k]]++] = _boxes[k].index;
}

void Broadphase::markCentresNear(double x, double y, double radius,
                                 std::vector<std::uint8_t>& marks) {
  marks.assign(_size, 0);
  if (!_built) return;
  if (!_centresBuilt) buildCentres();
  if (_centres.empty()) return;
  // One point of slack, so that rounding at the edge of the square cannot leave a centre out.
  const double reach = radius + 1;
  const int x0 = std::max(_cx.cellOf(x - reach), 0),
            x1 = std::min(_cx.cellOf(x + reach), _cx.count - 1);
  const int y0 = std::max(_cy.cellOf(y - reach), 0),
            y1 = std::min(_cy.cellOf(y + reach), _cy.count - 1);
  for (int cy = y0; cy <= y1; ++cy) {
    const std::size_t row = std::size_t(cy) * std::size_t(_cx.count);
    for (std::uint32_t i = _centreStart[row + x0], end = _centreStart[row + x1 + 1]; i < end; ++i) {
      marks[_centres[i]] = 1;
    }
  }
}

void ShotGrid::build(const std::vector<double>& xs, const std::vector<double>& ys) {
  _built = true;
  _scanAll = false;
  _xs = xs;
  _ys = ys;
  _cols = _rows = 0;
  _shots.clear();
  _start.assign(1, 0);
  // A shot that is not at a finite place is never within reach: it is left out.
  double x0 = std::numeric_limits<double>::max(), y0 = x0;
  double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) continue;
    x0 = std::min(x0, xs[i]), x1 = std::max(x1, xs[i]);
    y0 = std::min(y0, ys[i]), y1 = std::max(y1, ys[i]);
  }
  if (x0 > x1) return;
  // Each shot goes into the cells that its reach, one point wider on every side, overlaps. An
  // enemy within reach of it lies well inside that band, so the enemy's cell, found by the same
  // rounding, is among them. One point is far more than the rounding of coordinates up to a
  // million; beyond that the whole list is looked through.
  constexpr double margin = 1, farthest = 1e6;
  if (std::max({-x0, x1, -y0, y1}) > farthest) {
    _scanAll = true;
    return;
  }
  _x0 = x0 - reach - 2 * margin;
  _y0 = y0 - reach - 2 * margin;
  const double width = x1 - x0 + 2 * (reach + 2 * margin);
  const double height = y1 - y0 + 2 * (reach + 2 * margin);
  // Far-flung shots get wider cells rather than a grid too large to lay out at every update.
  const double cell = std::max({side, width / maxCellsPerAxis, height / maxCellsPerAxis});
  _inverse = 1 / cell;
  _cols = std::clamp(int(width * _inverse) + 1, 1, maxCellsPerAxis + 1);
  _rows = std::clamp(int(height * _inverse) + 1, 1, maxCellsPerAxis + 1);
  const std::size_t cells = std::size_t(_cols) * std::size_t(_rows);
  _start.assign(cells + 1, 0);
  _covers.resize(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    Cover& cover = _covers[i];
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
      cover = {1, 0, 1, 0};
      continue;
    }
    auto cells = [&](double v, double origin, int count, std::uint16_t& lo, std::uint16_t& hi) {
      lo = std::uint16_t(
          std::clamp(cellFor(v - reach - margin, origin, _inverse, count), 0, count - 1));
      hi = std::uint16_t(
          std::clamp(cellFor(v + reach + margin, origin, _inverse, count), 0, count - 1));
    };
    cells(xs[i], _x0, _cols, cover.c0, cover.c1);
    cells(ys[i], _y0, _rows, cover.r0, cover.r1);
    for (std::size_t r = cover.r0; r <= cover.r1; ++r) {
      std::uint32_t* row = &_start[r * std::size_t(_cols) + 1];
      for (std::size_t c = cover.c0; c <= cover.c1; ++c) ++row[c];
    }
  }
  for (std::size_t c = 0; c < cells; ++c) _start[c + 1] += _start[c];
  _shots.resize(_start[cells]);
  _fill.assign(_start.begin(), _start.end() - 1);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const Cover& cover = _covers[i];
    for (std::size_t r = cover.r0; r <= cover.r1; ++r) {
      std::uint32_t* row = &_fill[r * std::size_t(_cols)];
      for (std::size_t c = cover.c0; c <= cover.c1; ++c) _shots[row[c]++] = std::uint32_t(i);
    }
  }
}

int ShotGrid::firstWithin(double x, double y) const {
  if (!_built) return -1;
  auto inReach = [&](std::size_t i) {
    const double dx = _xs[i] - x, dy = _ys[i] - y;
    // A shot `reach` away on either axis is out of reach; only near ones need the distance.
    if (std::abs(dx) >= reach || std::abs(dy) >= reach) return false;
    // The square of the distance settles all but the shots right at the edge of the reach,
    // which the scan's own test decides.
    constexpr double slack = 1.0 / 1024;
    constexpr double inner = (reach - slack) * (reach - slack);
    constexpr double outer = (reach + slack) * (reach + slack);
    const double square = dx * dx + dy * dy;
    if (square >= outer) return false;
    return square < inner || world::hypot(dx, dy) < reach;
  };
  if (_scanAll) {
    for (std::size_t i = 0; i < _xs.size(); ++i) {
      if (inReach(i)) return int(i);
    }
    return -1;
  }
  // Off the grid (or not at a place) is more than `reach` from every shot.
  const int c = cellFor(x, _x0, _inverse, _cols), r = cellFor(y, _y0, _inverse, _rows);
  if (c < 0 || r < 0 || c >= _cols || r >= _rows) return -1;
  const std::size_t cell = std::size_t(r) * std::size_t(_cols) + std::size_t(c);
  for (std::uint32_t k = _start[cell], end = _start[cell + 1]; k < end; ++k) {
    if (inReach(_shots[k])) return int(_shots[k]);
  }
  return -1;
}

}  // namespace world
