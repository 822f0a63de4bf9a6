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

void HitGrid::clear() {
  _built = false;
}

void HitGrid::build(const std::vector<double>& xs, const std::vector<double>& ys, int width,
                    int height) {
  _built = true;
  _xs = xs;
  _ys = ys;
  _pairs.clear();
  _outside.clear();
  // How far an enemy's centre may lie from a point in its box, over every kind, and a point more
  // for the rounding of the sums that place a box.
  static const double reachX = [] {
    double r = 0;
    for (std::size_t k = 0; k < kindCount; ++k) {
      const Box& b = rulesOf(Kind(k)).box;
      r = std::max({r, -double(b.x), double(b.x) + b.width});
    }
    return r + 1;
  }();
  static const double reachY = [] {
    double r = 0;
    for (std::size_t k = 0; k < kindCount; ++k) {
      const Box& b = rulesOf(Kind(k)).box;
      r = std::max({r, -double(b.y), double(b.y) + b.height});
    }
    return r + 1;
  }();
  _x0 = -margin;
  _y0 = -margin;
  // A very large arena gets larger cells rather than too many of them.
  const double spanX = width + 2 * margin, spanY = height + 2 * margin;
  _inverse = 1 / std::max({cellSize, spanX / (maxCellsPerAxis - 1), spanY / (maxCellsPerAxis - 1)});
  _columns = std::size_t(std::clamp(int(spanX * _inverse) + 1, 1, maxCellsPerAxis));
  const std::size_t rows = std::size_t(std::clamp(int(spanY * _inverse) + 1, 1, maxCellsPerAxis));
  _cols = double(_columns);
  _rows = double(rows);
  const std::size_t cells = _columns * rows;
  if (_head.size() != cells) {
    _head.assign(cells, none);
  } else {
    for (std::uint32_t cell : _touched) _head[cell] = none;
  }
  _touched.clear();
  _entries.clear();
  // The cell of a centre is floor((v - origin) * inverse), as test() works it out; it never
  // decreases as v grows, so the centres within a shot's reach lie in the cells from that of the
  // reach's low end to that of its high end. The shots go in from the last, each at the front of
  // its cells' lists, so that every list runs in list order.
  for (std::size_t k = xs.size(); k-- > 0;) {
    if (!std::isfinite(xs[k]) || !std::isfinite(ys[k])) continue;
    const double fx0 = (xs[k] - reachX - _x0) * _inverse, fx1 = (xs[k] + reachX - _x0) * _inverse;
    const double fy0 = (ys[k] - reachY - _y0) * _inverse, fy1 = (ys[k] + reachY - _y0) * _inverse;
    if (fx0 < 0 || fx1 >= _cols || fy0 < 0 || fy1 >= _rows) _outside.push_back(std::uint32_t(k));
    if (fx1 < 0 || fx0 >= _cols || fy1 < 0 || fy0 >= _rows) continue;
    const std::size_t c0 = std::size_t(std::max(fx0, 0.0)),
                      c1 = std::size_t(std::min(fx1, _cols - 1));
    const std::size_t r0 = std::size_t(std::max(fy0, 0.0)),
                      r1 = std::size_t(std::min(fy1, _rows - 1));
    for (std::size_t r = r0; r <= r1; ++r) {
      for (std::size_t c = c0; c <= c1; ++c) {
        std::uint32_t& head = _head[r * _columns + c];
        if (head == none) _touched.push_back(std::uint32_t(r * _columns + c));
        _entries.push_back({std::uint32_t(k), head});
        head = std::uint32_t(_entries.size() - 1);
      }
    }
  }
  std::reverse(_outside.begin(), _outside.end());
}

void HitGrid::_testOutside(const PlacedBox& box, std::uint32_t index) {
  for (std::uint32_t k : _outside) {
    if (inPlacedBox(box, _xs[k], _ys[k])) _pairs.push_back({k, index});
  }
}

void HitGrid::sortByShot() {
  const std::size_t shots = _xs.size();
  _shotStart.assign(shots + 1, 0);
  for (const Pair& p : _pairs) ++_shotStart[p.shot + 1];
  for (std::size_t k = 0; k < shots; ++k) _shotStart[k + 1] += _shotStart[k];
  _byShot.resize(_pairs.size());
  _fill.assign(_shotStart.begin(), _shotStart.end() - 1);
  for (const Pair& p : _pairs) _byShot[_fill[p.shot]++] = p.enemy;
}

void ShotGrid::build(const std::vector<double>& xs, const std::vector<double>& ys) {
  _built = true;
  _scanAll = false;
  _xs = xs;
  _ys = ys;
  _cols = _rows = 0;
  _head.clear();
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
  _head.assign(cells, none);
  _entries.clear();
  // From the last shot on, each at the front of its cells' lists, so that every list runs in
  // list order.
  for (std::size_t i = xs.size(); i-- > 0;) {
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) continue;
    auto cells = [&](double v, double origin, int count, std::size_t& lo, std::size_t& hi) {
      lo = std::size_t(
          std::clamp(cellFor(v - reach - margin, origin, _inverse, count), 0, count - 1));
      hi = std::size_t(
          std::clamp(cellFor(v + reach + margin, origin, _inverse, count), 0, count - 1));
    };
    std::size_t c0, c1, r0, r1;
    cells(xs[i], _x0, _cols, c0, c1);
    cells(ys[i], _y0, _rows, r0, r1);
    for (std::size_t r = r0; r <= r1; ++r) {
      std::uint32_t* row = &_head[r * std::size_t(_cols)];
      for (std::size_t c = c0; c <= c1; ++c) {
        _entries.push_back({std::uint32_t(i), row[c]});
        row[c] = std::uint32_t(_entries.size() - 1);
      }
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
  for (std::uint32_t e = _head[cell]; e != none; e = _entries[e].next) {
    if (inReach(_entries[e].shot)) return int(_entries[e].shot);
  }
  return -1;
}

}  // namespace world
