#include "arena/core/Enemy.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "arena/core/Mode.hpp"
#include "arena/players/Player.hpp"
#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "world/Math.hpp"

namespace zandrel::ombrisk::core {

namespace {
constexpr double fadeInSeconds = 1.0;
constexpr double fadeInAlpha = 0.25;
constexpr double killFadeSeconds = 0.5;
}  // namespace

Enemy::Enemy(WorldServices& services, double x, double y) : _services(services) {
  setPosition(float(x), float(y));
}

void Enemy::update(Mode&, double) {}

void Enemy::kill(bool) {}

void Enemy::_spawn(const engine::Rect& box, int score, const std::string& texture, float imageX,
                   float imageY, const std::string& sound) {
  _collisionBounds = box;
  _score = score;
  auto* image = addChild(std::make_unique<engine::Image>(_services.texture(texture)));
  image->setPosition(imageX, imageY);
  setAlpha(0);
  _fadingIn = true;
  _fadeInElapsed = 0;
  if (!sound.empty()) _services.playSound(sound);
}

void Enemy::_start() {
  // A kill during the fade-in is final: the end of the fade-in does not wake the enemy up.
  if (!_canBeKilled) return;
  _canHurt = true;
  setAlpha(1);
}

void Enemy::_beginKill(unsigned color) {
  _canHurt = false;
  _canBeKilled = false;
  _color = color;
  _launchParticles();
  if (numChildren() == 0) return;
  if (_world) {
    // A second kill starts the fade again from where the image is, as a new tween would.
    _fadeFrom = childAt(0)->alpha();
    _fadeElapsed = 0;
    if (!_fading) _world->runKillFade(*this);
    _fading = true;
  } else {
    _services.juggler().tween(*childAt(0), killFadeSeconds, {{"alpha", 0}}, [this] { _end(); });
  }
}

bool Enemy::advanceFadeIn(double seconds) {
  if (!_fadingIn) return false;
  _fadeInElapsed += seconds;
  const double ratio = std::min(1.0, _fadeInElapsed / fadeInSeconds);
  setAlpha(float(ratio >= 1.0 ? fadeInAlpha : fadeInAlpha * ratio));
  if (ratio < 1.0) return true;
  _fadingIn = false;
  _start();
  return false;
}

bool Enemy::advanceKillFade(double seconds) {
  if (!_fading || numChildren() == 0) return false;
  _fadeElapsed += seconds;
  const double ratio = std::min(1.0, _fadeElapsed / killFadeSeconds);
  childAt(0)->setAlpha(ratio >= 1.0 ? 0.f : float(_fadeFrom + (0 - _fadeFrom) * ratio));
  if (ratio < 1.0) return true;
  _fading = false;
  _end();
  return false;
}

void Enemy::_countKill(bool killedByPlayer, const std::string& counterKey) {
  if (killedByPlayer) _services.addToCounter(counterKey);
}

void Enemy::_end() {
  _disposeOnUpdate = true;
}

void Enemy::_launchParticles() {
  // The world draws every burst; an enemy outside a world has nobody to show it.
  if (_world) _world->bursts().launch(*this, _color, _numParticles);
}

void Enemy::_move(double heading, double distance) {
  // Most kinds keep their heading for many updates: its cosine and sine are worked out once.
  if (heading != _moveHeading) {
    _moveHeading = heading;
    world::sincos(heading, _moveSin, _moveCos);
  }
  setPosition(float(x() + _moveCos * distance), float(y() + _moveSin * distance));
}

double Enemy::_headingTo(const Mode& world) const {
  const auto* ship = world.player();
  if (!ship) return rotation();
  return world::atan2(double(ship->y()) - y(), double(ship->x()) - x());
}

}  // namespace zandrel::ombrisk::core
