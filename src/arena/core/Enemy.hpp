#pragma once

#include <limits>
#include <string>

#include "arena/core/WorldServices.hpp"
#include "engine/Geometry.hpp"
#include "engine/Sprite.hpp"

namespace zandrel::ombrisk::core {

class Mode;

// The base of every enemy kind. An enemy fades in harmless for one second, turns dangerous, dies
// with a burst of particles and a half-second fade, and then asks the world to remove it. The
// kind's image is always its first child; its bursts are drawn by the world's particle system,
// and the world that takes it in runs its fade-in.
class Enemy : public engine::Sprite {
 public:
  Enemy(WorldServices& services, double x, double y);

  // Called once per world update, also while fading in, while dying and once after flagging.
  virtual void update(Mode& world, double passedTime);
  // A shot or a bomb kills with true; the ship's death kills everything with false. A kind adds
  // its own last act here (a Splitty splits).
  virtual void kill(bool killedByPlayer);

  // The world that holds the enemy: set when the world takes it in, and the world is where its
  // burst, its kill fade and whatever its kill leaves behind go. Null for an enemy on its own.
  Mode* world() const { return _world; }
  void setWorld(Mode* world) { _world = world; }

  bool canHurt() const { return _canHurt; }
  bool canBeKilled() const { return _canBeKilled; }
  bool disposeOnUpdate() const { return _disposeOnUpdate; }
  // The hit box relative to the position; it does not turn with the enemy.
  const engine::Rect& collisionBounds() const { return _collisionBounds; }
  int score() const { return _score; }

  // The world runs a kill fade on the tween service's time: this moves it on by `seconds` and
  // says whether it still runs (once over, the enemy is flagged).
  bool advanceKillFade(double seconds);
  // The fade-in runs on the same time, from the world that takes the enemy in: this moves it on
  // by `seconds` and says whether it still runs (once over, the enemy is awake unless it was
  // killed meanwhile).
  bool fadingIn() const { return _fadingIn; }
  bool advanceFadeIn(double seconds);

 protected:
  // The common spawn sequence: hit box, score, image at its offset, fade-in, spawn sound (an
  // empty name plays none).
  void _spawn(const engine::Rect& box, int score, const std::string& texture, float imageX,
              float imageY, const std::string& sound);
  // The first steps of every kill: flags, burst in `color`, fade of the image.
  void _beginKill(unsigned color);
  // The last step: a kill by the player raises the kind's record counter.
  void _countKill(bool killedByPlayer, const std::string& counterKey);
  void _launchParticles();
  // End of the fade-in. An enemy killed meanwhile stays harmless.
  void _start();
  // End of the kill fade.
  void _end();

  // Moves `distance` along `heading`.
  void _move(double heading, double distance);
  // The heading from this enemy to the world's ship.
  double _headingTo(const Mode& world) const;

  // First, beside the list of children: what every update reads, and what a removal reads
  // besides that list.
  bool _canHurt = false;
  bool _canBeKilled = true;
  bool _disposeOnUpdate = false;
  engine::Rect _collisionBounds;

 private:
  // The last heading moved along, with its cosine and sine.
  double _moveHeading = std::numeric_limits<double>::quiet_NaN();
  double _moveCos = 1, _moveSin = 0;

 protected:
  WorldServices& _services;
  Mode* _world = nullptr;
  int _score = 0;
  unsigned _color = 0;
  int _numParticles = 25;

 private:
  // Whether the fade-in and the kill fade run; beside the counts above, so that nothing pads.
  bool _fadingIn = false;
  bool _fading = false;
  // The running fade-in, from 0 to a quarter over one second.
  double _fadeInElapsed = 0;
  // The running kill fade of the image, from `_fadeFrom` to 0 over half a second.
  double _fadeFrom = 1;
  double _fadeElapsed = 0;
};

}  // namespace zandrel::ombrisk::core
