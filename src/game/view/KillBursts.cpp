/*
 * Plays the particle bursts attached to enemies, computing each particle's state from the burst's
 * start and one shared clock instead of updating it every frame. Launching only queues a burst;
 * its particles are drawn at random when something first needs to see them, in rendering or in a
 * query. The first _laidOut bursts own consecutive ranges of the particle array, in order, and the
 * rest wait behind them. Advancing must keep that order as it closes up both arrays.
 */
#include "game/view/KillBursts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/Painter.hpp"
#include "platform/Random.hpp"
#include "world/Math.hpp"

namespace zandrel::ombrisk::view {

namespace {
// Durations are drawn from [0, 1) seconds.
constexpr double longestDuration = 1.0;

// Headings come from a table of evenly spaced directions, fine enough that no two neighbours
// can be told apart on screen.
constexpr std::size_t headings = 4096;
struct Heading {
  float angle, cosA, sinA;
};
// Built on the first call and kept, so laying out a particle costs a lookup instead of a sine and
// cosine.
const std::array<Heading, headings>& headingTable() {
  static const std::array<Heading, headings> table = [] {
    std::array<Heading, headings> t{};
    for (std::size_t i = 0; i < headings; ++i) {
      const double a = 2 * std::numbers::pi * double(i) / double(headings);
      double sine, cosine;
      world::sincos(a, sine, cosine);
      t[i] = {engine::normalizeAngle(float(a)), float(cosine), float(sine)};
    }
    return t;
  }();
  return table;
}
}  // namespace

// Rotation followed by a move to (x, y); an unrotated picture skips the trigonometry.
engine::Matrix placed(float x, float y, float rotation) {
  float cs = 1, sn = 0;
  if (rotation != 0) {
    cs = std::cos(rotation);
    sn = std::sin(rotation);
  }
  return {cs, sn, -sn, cs, x, y};
}

// Splits a large count into bursts of at most perBurst particles with the same owner and start. A
// count of zero or less queues nothing, so every queued burst holds at least one particle, which
// the clamp in layOut relies on.
void KillBursts::launch(world::Id owner, unsigned color, int count) {
  while (count > 0) {
    Burst burst;
    burst.owner = owner;
    burst.start = _clock;
    burst.color = color;
    burst.count = std::min(count, perBurst);
    count -= burst.count;
    _bursts.push_back(std::move(burst));
  }
}

void KillBursts::layOut() {
  auto& random = *_looks;
  const auto& table = headingTable();
  std::size_t room = _particles.size() < mostParticles ? mostParticles - _particles.size() : 0;
  for (; _laidOut < _bursts.size(); ++_laidOut) {
    Burst& burst = _bursts[_laidOut];
    const std::size_t waiting = _bursts.size() - _laidOut;
    // Shares the room left evenly among the bursts still waiting. With room for 100 and three
    // bursts wanting 60 each, they get 33, 33 and 34. A burst keeps at least one particle even
    // when there is no room, so the total can pass mostParticles.
    burst.count = int(std::clamp<std::size_t>(room / waiting, 1, std::size_t(burst.count)));
    room -= std::min(room, std::size_t(burst.count));
    // Kept as an index because the array may move when it grows; the pointer below serves only
    // until the next resize.
    burst.first = std::uint32_t(_particles.size());
    _particles.resize(_particles.size() + std::size_t(burst.count));
    Particle* own = _particles.data() + burst.first;
    float longest = 0;
    for (int i = 0; i < burst.count; ++i) {
      Particle& p = own[i];
      // Rounding can give 4096 itself, one past the table; the remainder brings it back to heading
      // 0.
      const Heading& h =
          table[std::size_t(std::lround(random.next() * double(headings))) % headings];
      // Two separate draws scale x and y, so the start, unlike the end, need not lie exactly along
      // the heading.
      const double r1 = random.next();
      const double r2 = random.next();
      const double duration = std::clamp(random.next(), 0.0, longestDuration);
      p.rotation = h.angle;
      p.cosA = h.cosA;
      p.sinA = h.sinA;
      p.fromX = h.cosA * float(10 + 40 * r1);
      p.fromY = h.sinA * float(10 + 40 * r2);
      p.toX = h.cosA * float(reach);
      p.toY = h.sinA * float(reach);
      p.duration = float(duration);
      longest = std::max(longest, p.duration);
    }
    // The burst lasts as long as its slowest particle; the quicker ones are invisible by then.
    burst.end = burst.start + double(longest);
  }
}

// Needs the owner to be in the pool still: a burst ends with its enemy even if its time is not up.
bool KillBursts::running(std::size_t index, const world::EnemyPool& enemies) const {
  const Burst& burst = _bursts[index];
  // A burst whose particles are not laid out yet is over once the longest time a particle can
  // take has passed.
  return enemies.find(burst.owner) != world::Slots::none &&
         _clock < (index < _laidOut ? burst.end : burst.start + longestDuration);
}

void KillBursts::advance(double seconds, const world::EnemyPool& enemies) {
  _clock += seconds;
  // Closed up once, in order, so that bursts still waiting for their particles stay last; the
  // particles of the bursts kept close up with them.
  std::size_t kept = 0, laidOutKept = 0, particlesKept = 0;
  for (std::size_t i = 0; i < _bursts.size(); ++i) {
    if (!running(i, enemies)) continue;
    Burst& burst = _bursts[i];
    if (i < _laidOut) {
      // Ranges only ever move towards the front, so this forward copy is sound even where they
      // overlap. If bursts of 5, 3 and 4 particles start at 0, 5 and 8 and the second ends, the
      // third moves from 8 to 5.
      if (burst.first != particlesKept) {
        const auto from = _particles.begin() + burst.first;
        std::copy(from, from + burst.count, _particles.begin() + std::ptrdiff_t(particlesKept));
        burst.first = std::uint32_t(particlesKept);
      }
      particlesKept += std::size_t(burst.count);
      ++laidOutKept;
    }
    // Comes after the range has been updated, so the moved burst carries its new first index; the
    // test avoids moving a burst onto itself.
    if (kept != i) _bursts[kept] = std::move(burst);
    ++kept;
  }
  _bursts.resize(kept);
  _particles.resize(particlesKept);
  _laidOut = laidOutKept;
}

// The clock runs on: bursts measure time from their own start, so later ones are unaffected.
void KillBursts::clear() {
  _bursts.clear();
  _laidOut = 0;
  _particles.clear();
}

std::size_t KillBursts::size(const world::EnemyPool& enemies) const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < _bursts.size(); ++i) n += running(i, enemies) ? 1 : 0;
  return n;
}

KillBursts::View KillBursts::view(const Burst& burst, const Particle& p) const {
  // Exactly what a tween of the particle's own would give at this moment.
  const double elapsed = _clock - burst.start;
  // A duration of zero counts as finished, which avoids dividing by it. With 0.2 of 0.8 seconds
  // gone the ratio is 0.25 and the alpha 0.75.
  const double ratio = p.duration <= 0 ? 1.0 : std::min(1.0, elapsed / double(p.duration));
  auto at = [ratio](float from, float to) {
    return ratio >= 1.0 ? to : float(from + (double(to) - from) * ratio);
  };
  return {at(p.fromX, p.toX), at(p.fromY, p.toY), p.rotation, at(1, 0), burst.color};
}

std::vector<std::vector<KillBursts::View>> KillBursts::burstsOf(world::Id owner,
                                                                const world::EnemyPool& enemies) {
  // Waiting bursts have no particle range yet, so they must be laid out before their particles are
  // read.
  layOut();
  std::vector<std::vector<View>> out;
  for (std::size_t i = 0; i < _bursts.size(); ++i) {
    const Burst& burst = _bursts[i];
    if (burst.owner != owner || !running(i, enemies)) continue;
    std::vector<View> views;
    for (int k = 0; k < burst.count; ++k)
      views.push_back(view(burst, _particles[burst.first + std::size_t(k)]));
    out.push_back(std::move(views));
  }
  return out;
}

void KillBursts::render(engine::Painter& painter, const engine::Matrix& m, float alpha,
                        const world::EnemyPool& enemies) {
  layOut();
  // Every particle's corners straight from its burst's screen matrix: one matrix a burst.
  engine::Painter::Run run = painter.run(nullptr, engine::BlendMode::Add);
  run.reserve(_particles.size());
  for (std::size_t i = 0; i < _bursts.size(); ++i) {
    // Every burst is laid out by now: it runs while its enemy is there and its time lasts.
    const Burst& burst = _bursts[i];
    const std::uint32_t e = enemies.find(burst.owner);
    // Tested again here because an enemy may have left the pool since the last advance.
    if (e == world::Slots::none || !(_clock < burst.end)) continue;
    const float ownerAlpha = alpha * enemies.alpha[e];
    if (ownerAlpha <= 0) continue;
    const engine::Matrix s =
        painter.screen(m * placed(enemies.x[e], enemies.y[e], enemies.rotation[e]));
    const Particle* own = _particles.data() + burst.first;
    for (int k = 0; k < burst.count; ++k) {
      const Particle& p = own[k];
      const View v = view(burst, p);
      // A particle whose own time is over has faded out, though its burst runs on for slower ones.
      if (v.alpha <= 0) continue;
      // The quad's two edges, along the heading and across it. Only the linear part of the matrix
      // applies to them; its translation goes into the position alone.
      const float ax = p.cosA * particleWidth, ay = p.sinA * particleWidth;
      const float dx = -p.sinA * particleHeight, dy = p.cosA * particleHeight;
      run.put(s.a * v.x + s.c * v.y + s.tx, s.b * v.x + s.d * v.y + s.ty, s.a * ax + s.c * ay,
              s.b * ax + s.d * ay, s.a * dx + s.c * dy, s.b * dx + s.d * dy, burst.color,
              ownerAlpha * v.alpha);
    }
  }
}

}  // namespace zandrel::ombrisk::view
