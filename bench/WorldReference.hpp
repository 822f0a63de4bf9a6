// The plain loop the world's update is measured against: the same work with the same arithmetic
// on plain arrays (the fades, the kinds' moves toward the ship, the touch test, the shots' flight,
// a grid of the killable enemies' boxes, the shot tests and their kills, a Splitty's fragments),
// and nothing else: no pools with ids, no events, no passes that close up a list.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "world/Geometry.hpp"
#include "world/Kinds.hpp"
#include "world/Math.hpp"
#include "world/World.hpp"

namespace bench_world {

// Copies a world's enemies and shots into parallel arrays and advances them with update(): fades,
// the shots' buckets, the enemies' moves and touch test, the shots' flight and, on alternate
// calls, hits(). Enemy slots are never erased: kill() changes flags and push() appends, so an
// enemy's index stays valid. Shots are closed up on every update, so a shot's index, and the
// buckets built on it, hold only until then.
struct Reference {
  // Hurts also means awake: stepEnemy() calls move() only when it is set.
  enum : std::uint8_t { Hurts = 1, Killable = 2, Moving = 4, FadingIn = 8, Fading = 16 };
  std::vector<float> x, y, rot;
  std::vector<std::uint8_t> kind, flags;
  std::vector<std::int32_t> speed;
  std::vector<double> phase, fadeIn, fade;
  std::vector<double> moveHeading, moveCos, moveSin;
  std::vector<float> sx, sy, srot;
  std::vector<double> slife;
  float shipX = 600, shipY = 400;
  int width = 1200, height = 800;
  int score = 0;
  bool check = true;
  bool shipDown = false;

  // The same scene as `w` holds.
  explicit Reference(const world::World& w) {
    // Fade progress is not copied and no fade bit is set, so an enemy still fading in would stay
    // asleep here; take the scene once the fade-ins are over.
    const world::EnemyPool& e = w.enemies();
    for (std::size_t i = 0; i < e.size(); ++i) {
      std::uint8_t f = 0;
      if (e.canHurt(i)) f |= Hurts;
      if (e.canBeKilled(i)) f |= Killable;
      if (e.has(i, world::EnemyPool::Moving)) f |= Moving;
      push(e.kind[i], e.x[i], e.y[i], e.rotation[i], f);
      speed.back() = e.speed[i];
      phase.back() = e.phaseTime[i];
    }
    const world::ShotPool& s = w.shots();
    sx = s.x;
    sy = s.y;
    srot = s.rotation;
    slife = s.lifetime;
    shipX = w.ship().x;
    shipY = w.ship().y;
    check = w.checkBounds();
  }

  void push(world::Kind k, float px, float py, float heading, std::uint8_t f) {
    x.push_back(px);
    y.push_back(py);
    rot.push_back(heading);
    kind.push_back(std::uint8_t(k));
    flags.push_back(f);
    speed.push_back(150);
    phase.push_back(0);
    fadeIn.push_back(0);
    fade.push_back(0);
    // NaN differs from every heading, so the slot's first move() always works out its sine and
    // cosine.
    moveHeading.push_back(std::nan(""));
    moveCos.push_back(1);
    moveSin.push_back(0);
  }

  // The sine and cosine are kept from the last move and worked out again only when the heading
  // changes, so an enemy flying straight costs no trigonometry here.
  void move(std::size_t i, double heading, double distance) {
    if (heading != moveHeading[i]) {
      moveHeading[i] = heading;
      world::sincos(heading, moveSin[i], moveCos[i]);
    }
    x[i] = float(x[i] + moveCos[i] * distance);
    y[i] = float(y[i] + moveSin[i] * distance);
  }
  double toShip(std::size_t i) const {
    return world::atan2(double(shipY) - y[i], double(shipX) - x[i]);
  }

  // The Smarty's look for the first shot in reach, through cells of the reach's size.
  static constexpr double reach = 200;
  std::vector<std::uint32_t> shotStart, shotCells;
  int shotCols = 0, shotRows = 0;
  double shotX0 = 0, shotY0 = 0;
  // A counting sort: shotCells holds the shot indices cell by cell, and cell c owns the entries
  // from shotStart[c] up to shotStart[c + 1]. At 1200 by 800 that is 17 columns and 15 rows,
  // starting 1000 points outside the arena; shots farther out are clamped into the border cells.
  void bucketShots() {
    shotX0 = -1000, shotY0 = -1000;
    shotCols = int((width + 2000) / reach) + 1, shotRows = int((height + 2000) / reach) + 1;
    shotStart.assign(std::size_t(shotCols * shotRows) + 1, 0);
    auto cellOf = [&](std::size_t k) {
      const int c = std::clamp(int((sx[k] - shotX0) / reach), 0, shotCols - 1);
      const int r = std::clamp(int((sy[k] - shotY0) / reach), 0, shotRows - 1);
      return std::size_t(r * shotCols + c);
    };
    for (std::size_t k = 0; k < sx.size(); ++k) ++shotStart[cellOf(k) + 1];
    for (std::size_t c = 1; c < shotStart.size(); ++c) shotStart[c] += shotStart[c - 1];
    shotCells.resize(sx.size());
    std::vector<std::uint32_t> fill(shotStart.begin(), shotStart.end() - 1);
    // Shots go in by rising index, so each cell's list is sorted, which firstShot() relies on.
    for (std::size_t k = 0; k < sx.size(); ++k) shotCells[fill[cellOf(k)]++] = std::uint32_t(k);
  }
  // Returns the lowest index among the shots nearer than 200 points, not the nearest shot, or -1.
  // Cells are as wide as the reach, so the cell and its eight neighbours are enough.
  int firstShot(double px, double py) const {
    const int c = std::clamp(int((px - shotX0) / reach), 0, shotCols - 1);
    const int r = std::clamp(int((py - shotY0) / reach), 0, shotRows - 1);
    int best = -1;
    for (int rr = std::max(r - 1, 0); rr <= std::min(r + 1, shotRows - 1); ++rr) {
      for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, shotCols - 1); ++cc) {
        const std::size_t cell = std::size_t(rr * shotCols + cc);
        for (std::uint32_t j = shotStart[cell]; j < shotStart[cell + 1]; ++j) {
          const std::uint32_t k = shotCells[j];
          // The rest of this cell has higher indices still, so none can beat the best.
          if (best >= 0 && int(k) >= best) break;
          const double dx = double(sx[k]) - px, dy = double(sy[k]) - py;
          if (std::abs(dx) >= reach || std::abs(dy) >= reach) continue;
          if (world::hypot(dx, dy) < reach) best = int(k);
        }
      }
    }
    return best;
  }

  void stepEnemy(std::size_t i, double t) {
    constexpr double pi = std::numbers::pi;
    const bool awake = flags[i] & Hurts;
    switch (world::Kind(kind[i])) {
      case world::Kind::Staty:
        if (!awake) return;
        // Half a radian and 20 points a second make a circle of about 40 points' radius.
        rot[i] = world::normalizeAngle(float(rot[i] + t / 2));
        move(i, rot[i], 20 * t);
        return;
      case world::Kind::Followy:
        rot[i] = world::normalizeAngle(float(toShip(i)));
        if (awake) move(i, rot[i], 150 * t);
        return;
      case world::Kind::Lineary: {
        if (!awake) return;
        const bool inside = x[i] > 0 && x[i] < width && y[i] > 0 && y[i] < height;
        if (!inside) {
          double dx, dy;
          world::sincos(rot[i], dy, dx);
          // Turns back only when the heading points outward; otherwise an enemy still outside
          // after turning would flip again on the next update. The 1e-6 ignores the rounding left
          // in a heading parallel to the edge.
          if ((x[i] <= 0 && dx < -1e-6) || (x[i] >= width && dx > 1e-6) ||
              (y[i] <= 0 && dy < -1e-6) || (y[i] >= height && dy > 1e-6))
            rot[i] = world::normalizeAngle(float(rot[i] + pi));
        }
        move(i, rot[i], 150 * t);
        return;
      }
      case world::Kind::Rapidy: {
        if (!awake) return;
        phase[i] += t;
        // Two seconds of dashing alternate with one of aiming. Resetting the phase here keeps the
        // next test from setting Moving again at once.
        if (phase[i] >= 2 && (flags[i] & Moving)) flags[i] &= ~Moving, phase[i] = 0;
        if (phase[i] >= 1 && !(flags[i] & Moving)) flags[i] |= Moving, phase[i] = 0;
        if (!(flags[i] & Moving)) {
          rot[i] = world::normalizeAngle(float(toShip(i)));
          return;
        }
        double sine, cosine;
        world::sincos(rot[i], sine, cosine);
        const double nx = x[i] + cosine * 300 * t, ny = y[i] + sine * 300 * t;
        // A step that would leave the arena is dropped whole, so the enemy waits at the edge until
        // its dash ends.
        if (nx > 0 && nx < width && ny > 0 && ny < height) x[i] = float(nx), y[i] = float(ny);
        return;
      }
      case world::Kind::Splitty:
        if (awake) rot[i] = world::normalizeAngle(float(rot[i] - 5 * t));
        return;
      case world::Kind::Bouncy:
        if (!awake) return;
        // Each update spent on or past an edge adds a quarter turn and 50 to the speed for good:
        // 150, 200, 250.
        if (x[i] <= 0 || x[i] >= width || y[i] <= 0 || y[i] >= height) {
          rot[i] = world::normalizeAngle(float(rot[i] + pi / 2));
          speed[i] += 50;
        }
        move(i, rot[i], speed[i] * t);
        return;
      case world::Kind::Smarty:
        rot[i] = world::normalizeAngle(float(toShip(i)));
        if (awake) {
          const int threat = sx.size() > 0 ? firstShot(x[i], y[i]) : -1;
          if (threat >= 0) {
            const double d = rot[i];
            // The two moves add up to a sidestep that backs away: 400 a second at 45 degrees off
            // the heading plus 400 straight back gives about 306 a second.
            move(i, d + (d - srot[std::size_t(threat)] > 0 ? pi / 4 : -pi / 4), 400 * t);
            move(i, d - pi, 400 * t);
          } else {
            move(i, rot[i], 80 * t);
          }
        }
        x[i] = std::clamp(x[i], 0.f, float(width));
        y[i] = std::clamp(y[i], 0.f, float(height));
        return;
      case world::Kind::SplittyParticle:
        if (!awake) return;
        rot[i] = world::normalizeAngle(float(toShip(i)));
        move(i, rot[i], 250 * t);
        return;
    }
  }

  world::PlacedBox box(std::size_t i) const {
    return world::placeBox(x[i], y[i], world::rulesOf(world::Kind(kind[i])).box);
  }

  // Clearing Killable at once keeps later shots of the same pass from scoring the enemy again. A
  // Splitty at (100, 100) leaves fragments at (60, 60), (140, 60), (60, 140) and (140, 140), which
  // can be shot immediately but neither move nor hurt until faded in.
  void kill(std::size_t i) {
    flags[i] &= std::uint8_t(~(Hurts | Killable));
    flags[i] |= Fading;
    fade[i] = 0;
    score += world::rulesOf(world::Kind(kind[i])).score * 10;
    if (world::Kind(kind[i]) == world::Kind::Splitty) {
      const float cx = x[i], cy = y[i];
      for (int k = 0; k < 4; ++k)
        push(world::Kind::SplittyParticle, cx + (k % 2 ? 40.f : -40.f), cy + (k < 2 ? -40.f : 40.f),
             0, Killable | FadingIn);
    }
  }

  // The grid of the killable enemies' boxes, 32 points a side, filled by a counting sort.
  std::vector<std::uint32_t> cellStart, cellBoxes;
  double gx0 = 0, gy0 = 0;
  int cols = 0, rows = 0;
  // Each box is listed in every cell it overlaps, so a shot needs to look in one cell only.
  // Counting and filling must see the same boxes, so nothing may move or die between them.
  void hits() {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!(flags[i] & Killable)) continue;
      const world::PlacedBox b = box(i);
      x0 = std::min(x0, b.left), y0 = std::min(y0, b.top);
      x1 = std::max(x1, b.right), y1 = std::max(y1, b.bottom);
    }
    // No killable enemy leaves the bounds inverted, and there is nothing to hit.
    if (x0 > x1) return;
    constexpr double cell = 32;
    gx0 = x0, gy0 = y0;
    cols = int((x1 - x0) / cell) + 1, rows = int((y1 - y0) / cell) + 1;
    cellStart.assign(std::size_t(cols * rows) + 1, 0);
    auto span = [&](const world::PlacedBox& b, int& c0, int& c1, int& r0, int& r1) {
      c0 = int((b.left - gx0) / cell), c1 = std::min(int((b.right - gx0) / cell), cols - 1);
      r0 = int((b.top - gy0) / cell), r1 = std::min(int((b.bottom - gy0) / cell), rows - 1);
    };
    for (std::size_t i = 0; i < n; ++i) {
      if (!(flags[i] & Killable)) continue;
      int c0, c1, r0, r1;
      span(box(i), c0, c1, r0, r1);
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) ++cellStart[std::size_t(r * cols + c) + 1];
    }
    for (std::size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    cellBoxes.resize(cellStart.back());
    std::vector<std::uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
      if (!(flags[i] & Killable)) continue;
      int c0, c1, r0, r1;
      span(box(i), c0, c1, r0, r1);
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
          cellBoxes[fill[std::size_t(r * cols + c)]++] = std::uint32_t(i);
    }
    for (std::size_t k = 0; k < sx.size(); ++k) {
      const double px = sx[k], py = sy[k];
      // Floor, not truncation: a shot 10 points left of the grid gives -1 and is rejected, where
      // int() alone would give column 0.
      const int c = int(std::floor((px - gx0) / cell)), r = int(std::floor((py - gy0) / cell));
      if (c >= 0 && r >= 0 && c < cols && r < rows) {
        const std::size_t at = std::size_t(r * cols + c);
        for (std::uint32_t j = cellStart[at]; j < cellStart[at + 1]; ++j) {
          const std::uint32_t i = cellBoxes[j];
          // The cells were filled before any kill, so the flag is tested again.
          if ((flags[i] & Killable) && world::inPlacedBox(box(i), px, py)) {
            kill(i);
            // A lifetime of 2 makes the next update drop the shot; until then it goes on hitting
            // whatever else it lies in.
            slife[k] = 2;
          }
        }
      }
      // The fragments left by this pass's kills.
      for (std::size_t i = n; i < x.size(); ++i) {
        // Fragments have slots from n up and are in no cell, so they are searched one by one.
        if ((flags[i] & Killable) && world::inPlacedBox(box(i), px, py)) kill(i), slife[k] = 2;
      }
    }
  }

  void update(double t) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (flags[i] & Fading) {
        fade[i] += t;
        if (fade[i] >= 0.5) flags[i] &= std::uint8_t(~Fading);
      }
      if (flags[i] & FadingIn) {
        fadeIn[i] += t;
        if (fadeIn[i] >= 1) {
          flags[i] &= std::uint8_t(~FadingIn);
          // A fragment shot while fading in has lost Killable and must not wake.
          if (flags[i] & Killable) flags[i] |= Hurts;
        }
      }
    }
    // Must come before the shots move, as the Smarties test against these positions.
    if (!sx.empty()) bucketShots();
    const bool test = check && !shipDown;
    for (std::size_t i = 0; i < x.size(); ++i) {
      stepEnemy(i, t);
      if (test && (flags[i] & Hurts) && world::inPlacedBox(box(i), shipX, shipY)) shipDown = true;
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < sx.size(); ++k) {
      double sine, cosine;
      world::sincos(srot[k], sine, cosine);
      sx[k] = float(sx[k] + cosine * 1000 * t);
      sy[k] = float(sy[k] + sine * 1000 * t);
      slife[k] += t;
      // Drops shots spent in hits() as well as those that have flown 2 seconds, about 2000 points.
      if (slife[k] >= 2) continue;
      sx[kept] = sx[k], sy[kept] = sy[k], srot[kept] = srot[k], slife[kept] = slife[k];
      ++kept;
    }
    sx.resize(kept), sy.resize(kept), srot.resize(kept), slife.resize(kept);
    if (check) hits();
    check = !check;
  }
};

}  // namespace bench_world
