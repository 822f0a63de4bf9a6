/*
 * Turns the events of a world step into short-lived effects and plays them out on a clock of their
 * own. Applying events starts particles, a flash, a shake or rising words; advancing ages them,
 * drops the finished ones and hands the current shake to the world view. Rendering only reads that
 * state: flash and particles go through the view's matrix with the shake added, while the words
 * are child text fields drawn last, without it.
 */
#include "game/view/Flourishes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Painter.hpp"
#include "engine/TextField.hpp"
#include "game/view/WorldView.hpp"
#include "world/World.hpp"

namespace zandrel::ombrisk::view {

namespace {
constexpr float particleWidth = 15, particleHeight = 4;
constexpr float burstReach = 320;
constexpr float wordRise = 46;

const char* pickupWord(world::PickupKind kind) {
  switch (kind) {
    case world::PickupKind::Boost:
      return "pickup_boost";
    case world::PickupKind::Weapon:
      return "pickup_weapon";
    case world::PickupKind::Clock:
      return "pickup_clock";
    case world::PickupKind::Fragments:
      return "pickup_fragments";
  }
  return "";
}
}  // namespace

unsigned shipColor(int level) {
  // Cyan for the first ranks, then green, blue, violet and gold, as the ship's pictures.
  constexpr unsigned tiers[] = {0x4DD9FF, 0x4DD9FF, 0x4DD9FF, 0x4DFFCC, 0x4DFFCC,
                                0x66A6FF, 0x66A6FF, 0x66A6FF, 0xB880FF, 0xB880FF,
                                0xB880FF, 0xFFC747, 0xFFC747, 0xFFC747};
  // Levels outside the table take its nearest end, so the index stays in range.
  return tiers[std::clamp(level, 0, 13)];
}

Flourishes::Flourishes(WorldView& view, std::function<std::string(std::string_view)> word,
                       bool shake, unsigned color)
    : _view(view),
      _word(std::move(word)),
      _shakes(shake),
      _shipColor(color),
      _looks(std::make_unique<platform::SystemRandom>()) {
  setTouchable(false);
}

void Flourishes::apply(const world::Events& events, const world::World& world) {
  // A destroyed ship takes precedence: blasts in the same step add no shake of their own.
  if (events.shipHit) {
    burst(world.ship().x, world.ship().y);
    _flashAge = 0;
    shake(deathShake, deathShakeSeconds);
  } else if (!events.blasts.empty()) {
    shake(blastShake, blastShakeSeconds);
  }
  for (const world::Events::Pickup& taken : events.pickups)
    say(_word(pickupWord(taken.kind)), taken.x, taken.y, 0xFFFFFF);
  // A gift lies somewhere in the arena: its word rises over the ship, which the player watches.
  for (std::size_t i = 0; i < events.gifts.size(); ++i)
    say(_word("gift_weapon"), world.ship().x, world.ship().y - 60, 0xFFC747);
}

void Flourishes::burst(float x, float y) {
  _particles.reserve(_particles.size() + shipParticles);
  for (int i = 0; i < shipParticles; ++i) {
    // Each particle has its own slice of the circle (360 / 48 = 7.5 degrees) and strays over at
    // most 0.8 of it, so the ring stays even without looking regular.
    const float heading = float((i + _looks->next() * 0.8) * 2 * std::numbers::pi / shipParticles);
    // With draws from 0 to 1 the reach runs from 112 to 320 and the duration below from 0.45 to
    // 0.9 seconds, so it is never zero when render divides by it.
    const float reach = burstReach * float(0.35 + 0.65 * _looks->next());
    const float duration = float(burstSeconds * (0.5 + 0.5 * _looks->next()));
    _particles.push_back(
        {x, y, std::cos(heading) * reach, std::sin(heading) * reach, heading, duration, 0});
  }
}

void Flourishes::say(const std::string& text, float worldX, float worldY, unsigned color) {
  if (text.empty()) return;
  engine::TextFormat format;
  format.size = 26;
  format.bold = true;
  format.color = color;
  format.outline = 2;
  format.outlineColor = 0x000000;
  auto* field = addChild(std::make_unique<engine::TextField>(text, format));
  field->setTouchable(false);
  // The world position is converted once, here; afterwards the word keeps its place on the stage
  // even if the view's matrix changes.
  const engine::Point at = _view.transformationMatrix().apply({worldX, worldY});
  _words.push_back({field, at.x - field->width() / 2, at.y - field->height() - 20, 0});
  field->setPosition(_words.back().x, _words.back().y);
}

void Flourishes::shake(float strength, double seconds) {
  if (!_shakes) return;
  // A weaker shake does not cut a stronger one short.
  const engine::Point now = shakeOffset();
  // The comparison is with the offset at this moment, not the stored strength; a finished shake
  // gives 0 and lets the next one start.
  if (std::hypot(now.x, now.y) > strength) return;
  _shakeStrength = strength;
  _shakeSeconds = seconds;
  _shakeAge = 0;
}

void Flourishes::advance(double seconds) {
  for (Particle& p : _particles) p.age += float(seconds);
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.duration; });
  _flashAge += seconds;
  _shakeAge += seconds;
  for (Word& w : _words) {
    w.age += seconds;
    // At 0.9 of 1.2 seconds t is 0.75: the word has risen 34.5 of its 46 points and its alpha,
    // full until halfway, is 0.5.
    const double t = std::min(1.0, w.age / wordSeconds);
    w.text->setPosition(w.x, w.y - float(wordRise * t));
    w.text->setAlpha(t < 0.5 ? 1.f : float(1 - (t - 0.5) * 2));
  }
  for (Word& w : _words) {
    // The field goes before its entry is erased below, since the entry holds the pointer needed to
    // remove it. Both steps use the same age test, so no entry outlives its field.
    if (w.age >= wordSeconds) removeChild(w.text, true);
  }
  std::erase_if(_words, [](const Word& w) { return w.age >= wordSeconds; });
  // Comes after the ages have moved on, so the view gets this moment's offset, and zero once the
  // shake is over.
  _view.setShake(shakeOffset());
}

float Flourishes::flash() const {
  // The age starts out at flashSeconds, so nothing flashes before the first hit.
  if (_flashAge >= flashSeconds) return 0;
  return flashAlpha * float(1 - _flashAge / flashSeconds);
}

engine::Point Flourishes::shakeOffset() const {
  // Also covers the time before any shake, when both times are 0 and the division below would be 0
  // / 0.
  if (_shakeAge >= _shakeSeconds || _shakeStrength <= 0) return {0, 0};
  const double fade = 1 - _shakeAge / _shakeSeconds;
  // Squared, the fade falls quickly at first: halfway through, a quarter of the strength is left.
  const double a = _shakeStrength * fade * fade;
  return {float(a * std::sin(_shakeAge * 71)), float(a * std::cos(_shakeAge * 53))};
}

std::vector<std::string> Flourishes::words() const {
  std::vector<std::string> out;
  for (const Word& w : _words) out.push_back(w.text->text());
  return out;
}

void Flourishes::render(engine::Painter& painter, const engine::Matrix& m, float alpha) {
  const engine::Point s = shakeOffset();
  // The shake is the leftmost factor and so is applied last, unscaled by the view's matrix.
  const engine::Matrix world =
      engine::Matrix{1, 0, 0, 1, s.x, s.y} * m * _view.transformationMatrix();
  if (const float f = flash(); f > 0) {
    const auto& config = _view.world().config();
    painter.drawQuad(world, float(config.width), float(config.height), nullptr, 0, 0, 1, 1,
                     0xFFFFFF, alpha * f, engine::BlendMode::Add);
  }
  for (const Particle& p : _particles) {
    const float t = p.age / p.duration;
    // Quick at first, then slowing: at half its time a particle has covered three quarters of its
    // way.
    const float eased = 1 - (1 - t) * (1 - t);
    const float c = std::cos(p.rotation), sn = std::sin(p.rotation);
    // The last factor centres the quad on its origin, so it turns about its middle.
    const engine::Matrix at =
        world * engine::Matrix{c, sn, -sn, c, p.x + p.dx * eased, p.y + p.dy * eased} *
        engine::Matrix{1, 0, 0, 1, -particleWidth / 2, -particleHeight / 2};
    painter.drawQuad(at, particleWidth, particleHeight, nullptr, 0, 0, 1, 1, _shipColor,
                     alpha * (1 - t), engine::BlendMode::Add);
  }
  // The words, in the stage's space, over everything of the world.
  Sprite::render(painter, m, alpha);
}

}  // namespace zandrel::ombrisk::view
