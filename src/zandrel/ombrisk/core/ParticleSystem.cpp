/*
 * Keeps particle bursts as plain records and draws them without a display object per particle.
 * launch() fills records, advance() moves the shared clock and drops those that are over, and
 * render() works out each particle from the time since its burst began, so particles themselves
 * are not updated between frames. The records in use fill the first _used slots, and the slots
 * behind them are kept for later launches.
 */
#include "zandrel/ombrisk/core/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/DisplayObject.hpp"
#include "engine/Painter.hpp"
#include "platform/Random.hpp"

namespace zandrel::ombrisk::core {

void ParticleSystem::launch(const engine::DisplayObject& owner, unsigned color, int count) {
  auto& random = platform::looksRandom();
  while (count > 0) {
    // The list grows only when no spare slot is left. The reference is taken after that, because
    // growing can move the records.
    if (_used == _bursts.size()) _bursts.emplace_back();
    Burst& burst = _bursts[_used++];
    burst.owner = &owner;
    burst.life = owner.lifetime();
    burst.start = _clock;
    burst.color = color;
    // A large count spreads over several records with the same owner and start: if perRecord were
    // 10, a count of 25 would fill 10, 10 and 5.
    burst.count = std::min(count, perRecord);
    count -= burst.count;
    double longest = 0;
    for (int i = 0; i < burst.count; ++i) {
      Particle& p = burst.particles[std::size_t(i)];
      const double a = random.next() * 2 * std::numbers::pi;
      const double r1 = random.next();
      const double r2 = random.next();
      const double duration = std::max(0.0, random.next());
      p.rotation = engine::normalizeAngle(float(a));
      // The sine and cosine are stored once, so that drawing needs no trigonometry per frame.
      p.cosA = std::cos(p.rotation);
      p.sinA = std::sin(p.rotation);
      p.fromX = float(std::cos(a) * (10 + 40 * r1));
      p.fromY = float(std::sin(a) * (10 + 40 * r2));
      p.toX = float(std::cos(a) * reach);
      p.toY = float(std::sin(a) * reach);
      p.duration = float(duration);
      longest = std::max(longest, double(p.duration));
    }
    // The record lasts as long as its slowest particle, and view() holds the quicker ones at their
    // end until then.
    burst.end = _clock + longest;
  }
}

bool ParticleSystem::alive(const Burst& burst) {
  return !burst.life.expired();
}

void ParticleSystem::advance(double seconds) {
  _clock += seconds;
  // Additive blending does not depend on the order of drawing, so a finished burst simply takes
  // the place of the last one.
  for (std::size_t i = 0; i < _used;) {
    Burst& burst = _bursts[i];
    if (alive(burst) && _clock < burst.end) {
      ++i;
      continue;
    }
    // The index stays put, so the record moved in is tested next. With three in use and the first
    // one over, the third moves to slot 0, _used becomes 2, and slot 0 is looked at again.
    if (i != _used - 1) burst = std::move(_bursts[_used - 1]);
    _bursts[--_used].life.reset();
  }
}

void ParticleSystem::clear() {
  for (std::size_t i = 0; i < _used; ++i) _bursts[i].life.reset();
  _used = 0;
}

std::size_t ParticleSystem::size() const {
  std::size_t n = 0;
  // The conditions are tested again because an owner can die after the last advance(). The result
  // counts records, not particles.
  for (std::size_t i = 0; i < _used; ++i) n += alive(_bursts[i]) && _clock < _bursts[i].end ? 1 : 0;
  return n;
}

ParticleSystem::View ParticleSystem::view(const Burst& burst, const Particle& p) const {
  // Exactly what a tween of the particle's own would give at this moment.
  const double elapsed = _clock - burst.start;
  const double ratio = p.duration <= 0 ? 1.0 : std::min(1.0, elapsed / double(p.duration));
  auto at = [ratio](float from, float to) {
    return ratio >= 1.0 ? to : float(from + (double(to) - from) * ratio);
  };
  return {at(p.fromX, p.toX), at(p.fromY, p.toY), p.rotation, at(1, 0), burst.color};
}

std::vector<std::vector<ParticleSystem::View>> ParticleSystem::burstsOf(
    const engine::DisplayObject& owner) const {
  std::vector<const Burst*> records;
  for (std::size_t i = 0; i < _used; ++i) {
    // The address alone is not enough, as a newer object can occupy the place of a destroyed
    // owner; the lifetime check rules out the old one's records.
    if (_bursts[i].owner == &owner && alive(_bursts[i])) records.push_back(&_bursts[i]);
  }
  // Removal in advance() shuffles the slots, so launch order is restored from the start times.
  std::stable_sort(records.begin(), records.end(),
                   [](const Burst* a, const Burst* b) { return a->start < b->start; });
  std::vector<std::vector<View>> out;
  for (const Burst* burst : records) {
    std::vector<View> views;
    for (int i = 0; i < burst->count; ++i)
      views.push_back(view(*burst, burst->particles[std::size_t(i)]));
    out.push_back(std::move(views));
  }
  return out;
}

void ParticleSystem::render(engine::Painter& painter, const engine::Matrix& m, float alpha) const {
  for (std::size_t i = 0; i < _used; ++i) {
    const Burst& burst = _bursts[i];
    // This check must come before the owner is dereferenced, since the record holds only a plain
    // pointer to it.
    if (!alive(burst) || _clock >= burst.end) continue;
    const engine::DisplayObject& owner = *burst.owner;
    const float ownerAlpha = alpha * owner.alpha();
    if (!owner.visible() || ownerAlpha <= 0 || owner.scaleX() == 0 || owner.scaleY() == 0) continue;
    const engine::Matrix base = m * owner.transformationMatrix();
    for (int k = 0; k < burst.count; ++k) {
      const Particle& p = burst.particles[std::size_t(k)];
      const View v = view(burst, p);
      if (v.alpha <= 0) continue;
      // The particle's turn and offset are relative to its owner, so a burst follows the owner's
      // movement, rotation and scale.
      const engine::Matrix local{p.cosA, p.sinA, -p.sinA, p.cosA, v.x, v.y};
      painter.drawQuad(base * local, particleWidth, particleHeight, burst.color,
                       ownerAlpha * v.alpha, engine::BlendMode::Add);
    }
  }
}

}  // namespace zandrel::ombrisk::core
