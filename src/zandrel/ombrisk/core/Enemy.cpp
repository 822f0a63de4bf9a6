/*
 * Gives enemies a shared life cycle: a fade-in, an active phase, and a kill fade with a burst of
 * particles. _spawn() starts a tween that ends in _start(), and _beginKill() starts one that ends
 * in _end(), which only raises a flag for the disposal. The _canBeKilled flag links the two, since
 * a kill can come while the fade-in is still running.
 */
#include "zandrel/ombrisk/core/Enemy.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <numbers>

#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "platform/Random.hpp"
#include "zandrel/ombrisk/core/GameLink.hpp"
#include "zandrel/ombrisk/core/Mode.hpp"
#include "zandrel/ombrisk/players/Player.hpp"

namespace zandrel::ombrisk::core {

Enemy::Enemy(double x, double y) {
  setPosition(float(x), float(y));
}

void Enemy::update(Mode&, double) {}

void Enemy::kill(bool) {}

void Enemy::_spawn(const engine::Rect& box, int score, const std::string& texture, float imageX,
                   float imageY, const std::string& sound) {
  _collisionBounds = box;
  _score = score;
  auto* image = addChild(std::make_unique<engine::Image>(link::texture(texture)));
  image->setPosition(imageX, imageY);
  setAlpha(0);
  // The fade stops at a quarter and _start() then jumps to full opacity, so the jump shows the
  // moment from which the enemy can hurt.
  engine::juggler().tween(*this, 1.0, {{"alpha", 0.25}}, [this] { _start(); });
  if (!sound.empty()) link::playSound(sound);
}

void Enemy::_start() {
  // A kill during the fade-in is final: the end of the fade-in does not wake the enemy up.
  if (!_canBeKilled) return;
  _canHurt = true;
  setAlpha(1);
}

void Enemy::_beginKill(unsigned color) {
  // Both flags drop before the fade begins: the dying enemy stops hurting at once, and a fade-in
  // still running finds _canBeKilled false in _start().
  _canHurt = false;
  _canBeKilled = false;
  _color = color;
  _launchParticles();
  if (numChildren() > 0) {
    // Child 0 must be the image from _spawn(): it fades alone while the particles keep their own
    // timing, and the end of its fade is what leads to _end().
    engine::juggler().tween(*childAt(0), 0.5, {{"alpha", 0}}, [this] { _end(); });
  }
}

void Enemy::_countKill(bool killedByPlayer, const std::string& counterKey) {
  if (killedByPlayer) link::addToCounter(counterKey);
}

void Enemy::_end() {
  _disposeOnUpdate = true;
}

void Enemy::_launchParticles() {
  // Each particle flies out and fades over its own random time. One tween drives the whole burst
  // (a kill would otherwise start 25 of them); it hands each particle the share of its own time
  // that has passed, so every particle moves exactly as a tween of its own would move it.
  struct Particle {
    engine::Quad* quad;
    float fromX, fromY, fromAlpha;
    float toX, toY;
    double duration;
  };
  // The tween's setter runs long after this function returns, so the list is shared with it
  // instead of living on the stack.
  auto particles = std::make_shared<std::vector<Particle>>();
  particles->reserve(std::size_t(_numParticles));
  auto burst = std::make_unique<engine::Sprite>();
  auto& random = platform::looksRandom();
  double longest = 0;
  for (int i = 0; i < _numParticles; ++i) {
    auto* quad = burst->addChild(std::make_unique<engine::Quad>(15.f, 4.f, _color));
    double a = random.next() * 2 * std::numbers::pi;
    quad->setRotation(float(a));
    double r1 = random.next();
    double r2 = random.next();
    // Each axis has its own random factor, so a particle need not start on the ray it is turned
    // along. At 45 degrees with r1 = 0 and r2 = 1 it starts near (7.1, 35.4).
    quad->setPosition(float(std::cos(a) * (10 + 40 * r1)), float(std::sin(a) * (10 + 40 * r2)));
    double duration = std::max(0.0, random.next());
    longest = std::max(longest, duration);
    particles->push_back({quad, quad->x(), quad->y(), quad->alpha(), float(std::cos(a) * 250),
                          float(std::sin(a) * 250), duration});
  }
  engine::Sprite* owner = burst.get();
  // The tween is bound to the burst sprite's lifetime because the list holds plain pointers to
  // that sprite's quads. Its value runs from 0 to `longest` over `longest` seconds, which makes it
  // the elapsed time.
  engine::juggler().tween(owner, owner->lifetime(), longest,
                          {{"burst", [] { return 0.0; },
                            [particles](double elapsed) {
                              for (const Particle& p : *particles) {
                                // A particle lasting 0.4 seconds is a quarter of its way at 0.1
                                // and stays at its end from 0.4 on. A zero duration counts as
                                // finished, which avoids a division by zero.
                                double ratio = p.duration <= 0 ? 1.0 : std::min(1.0, elapsed / p.duration);
                                auto at = [ratio](float from, float to) {
                                  return ratio >= 1.0 ? to : float(from + (double(to) - from) * ratio);
                                };
                                p.quad->setAlpha(at(p.fromAlpha, 0));
                                p.quad->setX(at(p.fromX, p.toX));
                                p.quad->setY(at(p.fromY, p.toY));
                              }
                            },
                            longest}});
  _particles = addChild(std::move(burst));
}

void Enemy::_move(double heading, double distance) {
  setPosition(float(x() + std::cos(heading) * distance), float(y() + std::sin(heading) * distance));
}

double Enemy::_headingTo(const Mode& world) const {
  const auto* ship = world.player();
  // Without a ship the enemy keeps the direction it is turned to.
  if (!ship) return rotation();
  return std::atan2(double(ship->y()) - y(), double(ship->x()) - x());
}

}  // namespace zandrel::ombrisk::core
