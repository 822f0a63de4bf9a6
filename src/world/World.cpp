#include "world/World.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "world/Math.hpp"

namespace world {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double fadeInSeconds = 1.0;
constexpr float fadeInAlpha = 0.25f;
constexpr double killFadeSeconds = 0.5;
constexpr double respawnMs = 1000;

float clampAlpha(float a) {
  return a < 0 ? 0 : (a > 1 ? 1 : a);
}

enum class Visit { Keep, Drop, Stop };

// Goes through a pool in order, re-reading its length, so that things appended meanwhile are
// visited too. visit(i, kept) sees the thing at i, which stays at `kept` unless it is dropped.
// A dropped thing leaves at once; the pool is closed up in order as the pass goes. Stop keeps the
// thing and everything after it. Returns false when the pass was stopped.
template <class Pool, class Fn>
bool pass(Pool& pool, Fn&& visit) {
  std::size_t kept = 0, i = 0;
  bool stopped = false;
  for (; i < pool.size(); ++i) {
    const Visit v = visit(i, kept);
    if (v == Visit::Drop) {
      pool.slots.release(pool.slot[i]);
      continue;
    }
    if (kept != i) pool.moveTo(i, kept);
    ++kept;
    if (v == Visit::Stop) {
      stopped = true;
      ++i;
      break;
    }
  }
  if (kept != i) {
    for (; i < pool.size(); ++i) pool.moveTo(i, kept++);
    pool.resize(kept);
  }
  return !stopped;
}

// Where a tween of `seconds` stands after `elapsed`: 1 once it is over.
double ratioOf(double elapsed, double seconds) {
  return seconds <= 0 ? 1.0 : std::min(1.0, elapsed / seconds);
}

}  // namespace

World::World(ModeConfig config, std::uint64_t seed, double clockMs)
    : _config(std::move(config)), _random(seed), _clockMs(clockMs) {
  _ship.x = float(_config.width) / 2;
  _ship.y = float(_config.height) / 2;
  _ship.lives = _config.playerLives;
}

const Events& World::step(double seconds, const Input& input) {
  _events.clear();
  if (_ended) return _events;
  _clockMs += seconds * 1000.0;
  if (_respawnAt && *_respawnAt <= _clockMs) {
    _respawnAt.reset();
    _respawn();
    if (_ended) return _events;
  }
  if (input.background) return _events;
  _tick(seconds);
  if (input.paused) return _events;
  _update(seconds, input);
  if (!_ended) _gifts();
  return _events;
}

void World::_tick(double seconds) {
  EnemyPool& e = _enemies;
  constexpr std::uint8_t fades = EnemyPool::Fading | EnemyPool::FadingIn;
  for (std::size_t i = 0; i < e.size(); ++i) {
    // Most of a crowd fades neither in nor out: eight flags at a time are passed over.
    if (i % 8 == 0) {
      while (i + 8 <= e.size()) {
        std::uint64_t eight;
        std::memcpy(&eight, e.flags.data() + i, sizeof eight);
        if (eight & (0x0101010101010101ull * fades)) break;
        i += 8;
      }
      if (i >= e.size()) break;
    }
    std::uint8_t& f = e.flags[i];
    if (!(f & fades)) continue;
    if (f & EnemyPool::Fading) {
      // The picture fades from where it was when the (last) kill came.
      e.fadeElapsed[i] += seconds;
      const double ratio = ratioOf(e.fadeElapsed[i], killFadeSeconds);
      const double from = e.fadeFrom[i];
      e.imageAlpha[i] = clampAlpha(ratio >= 1.0 ? 0.f : float(from + (0 - from) * ratio));
      if (ratio >= 1.0) f = std::uint8_t((f & ~EnemyPool::Fading) | EnemyPool::Dispose);
    }
    if (f & EnemyPool::FadingIn) {
      e.fadeInElapsed[i] += seconds;
      const double ratio = ratioOf(e.fadeInElapsed[i], fadeInSeconds);
      e.alpha[i] = clampAlpha(float(ratio >= 1.0 ? fadeInAlpha : fadeInAlpha * ratio));
      if (ratio >= 1.0) {
        f &= std::uint8_t(~EnemyPool::FadingIn);
        // A kill during the fade-in is final: its end does not wake the enemy up.
        if (f & EnemyPool::CanBeKilled) {
          f |= EnemyPool::CanHurt;
          e.alpha[i] = 1;
        }
      }
    }
  }
  for (std::size_t i = 0; i < _bombs.size(); ++i) {
    BombPool::Phase& phase = _bombs.phase[i];
    if (phase != BombPool::Growing && phase != BombPool::Fading) continue;
    _bombs.elapsed[i] += seconds;
    const double length =
        phase == BombPool::Growing ? BombPool::growSeconds : BombPool::fadeSeconds;
    if (ratioOf(_bombs.elapsed[i], length) < 1.0) continue;
    // The fade starts with the next step.
    phase = phase == BombPool::Growing ? BombPool::Fading : BombPool::Over;
    _bombs.elapsed[i] = 0;
  }
}

void World::_update(double seconds, const Input& input) {
  _totalTime += seconds;
  if (_config.time > -1) {
    _config.time -= seconds;
    _events.countdown = true;
    if (_config.time <= 0) {
      if (!_ship.down) {
        _killShip();
        _ship.down = true;
      }
      _endGame();
      return;
    }
  }
  _moveShip(seconds, input);
  if (!_enemyPass(seconds)) return;
  if (!_ship.down) _spawn(seconds);
  _shotPass(seconds);
  if (!_bombPass()) return;
  if (!_trapPass()) return;
  _pickupPass();
  _events.completed = true;
  _checkBounds = !_checkBounds;
}

void World::_moveShip(double seconds, const Input& input) {
  if (_ship.down) return;
  const Stick& left = input.left;
  const Stick& right = input.right;
  if (_config.playerCanMove) {
    double x = _ship.x + left.x * _config.playerSpeed * seconds;
    double y = _ship.y + left.y * _config.playerSpeed * seconds;
    _ship.x = float(std::clamp(x, 0.0, double(_config.width)));
    _ship.y = float(std::clamp(y, 0.0, double(_config.height)));
  }

  // A stick held exactly along an axis counts as idle.
  const bool aiming = right.x != 0 && right.y != 0;
  if (aiming) {
    _ship.rotation = normalizeAngle(float(world::atan2(right.y, right.x)));
  } else if (left.x != 0 && left.y != 0) {
    _ship.rotation = normalizeAngle(float(world::atan2(left.y, left.x)));
  }

  if (!_config.playerCanShoot) return;
  _shotTime += seconds;
  if (!aiming || !(_shotTime > _config.ammoInterval)) return;
  _shotTime = 0;
  _events.sounds.push_back(Sound::Shot);
  const double step = _config.weaponsAngle * pi / 180;
  double a = _ship.rotation - step * (_config.weapons - 1) / 2;
  for (int i = 0; i < _config.weapons; ++i) {
    double sine, cosine;
    world::sincos(a, sine, cosine);
    addShot(_ship.x + cosine * 50, _ship.y + sine * 50, a);
    a += step;
  }
}

namespace {

// The enemy columns an enemy pass reads and writes, as plain pointers held for the pass: the
// compiler then keeps them at hand instead of reading them again after every write.
struct Crowd {
  float* x;
  float* y;
  float* rotation;
  const Kind* kind;
  std::uint8_t* flags;
  std::int32_t* speed;
  double* phaseTime;
  double* moveHeading;
  double* moveCos;
  double* moveSin;

  explicit Crowd(EnemyPool& e)
      : x(e.x.data()),
        y(e.y.data()),
        rotation(e.rotation.data()),
        kind(e.kind.data()),
        flags(e.flags.data()),
        speed(e.speed.data()),
        phaseTime(e.phaseTime.data()),
        moveHeading(e.moveHeading.data()),
        moveCos(e.moveCos.data()),
        moveSin(e.moveSin.data()) {}

  // The kept cosine and sine made those of `heading`. Most kinds keep their heading for many
  // updates: its cosine and sine are worked out once.
  void aim(std::size_t i, double heading) {
    if (heading != moveHeading[i]) {
      moveHeading[i] = heading;
      world::sincos(heading, moveSin[i], moveCos[i]);
    }
  }
  void move(std::size_t i, double heading, double distance) {
    aim(i, heading);
    x[i] = float(x[i] + moveCos[i] * distance);
    y[i] = float(y[i] + moveSin[i] * distance);
  }
};

// What an enemy's step reads of the rest of the world.
struct Surroundings {
  double seconds;
  float shipX, shipY;
  int width, height;
  // The sides as a float position is compared with them.
  float widthF = float(width), heightF = float(height);
};

double headingToShip(const Crowd& c, std::size_t i, const Surroundings& s) {
  return world::atan2(double(s.shipY) - c.y[i], double(s.shipX) - c.x[i]);
}

// A Lineary reverses only at or beyond a border while heading out through it, so one that ends
// a step on the border, or flies along it, is not turned back out again and always comes in.
bool linearyHeadingOut(Crowd& c, std::size_t i, const Surroundings& s) {
  // The heading is stored as a float: a component this small is an axis-aligned zero.
  constexpr double tiny = 1e-6;
  const float x = c.x[i], y = c.y[i];
  const float w = s.widthF, h = s.heightF;
  // Inside the arena nothing turns it: the heading is looked at only on or beyond a border.
  if (x > 0 && x < w && y > 0 && y < h) return false;
  // Its last move went along its heading, unless it has not moved yet.
  c.aim(i, c.rotation[i]);
  const double dx = c.moveCos[i], dy = c.moveSin[i];
  return (x <= 0 && dx < -tiny) || (x >= w && dx > tiny) || (y <= 0 && dy < -tiny) ||
         (y >= h && dy > tiny);
}

// One step of the enemy at i, by its kind's rules. `threat(x, y)` is the first shot within a
// Smarty's reach of (x, y): its heading, or false when there is none.
template <class Threat>
void stepEnemy(Crowd& c, std::size_t i, const Surroundings& s, Threat&& threat) {
  const double t = s.seconds;
  const bool awake = (c.flags[i] & EnemyPool::CanHurt) != 0;
  // Linearys are most of a late crowd.
  if (c.kind[i] == Kind::Lineary) {
    if (!awake) return;
    if (linearyHeadingOut(c, i, s)) c.rotation[i] = normalizeAngle(float(c.rotation[i] + pi));
    c.move(i, c.rotation[i], 150 * t);
    return;
  }
  switch (c.kind[i]) {
    case Kind::Lineary:
      return;
    case Kind::Staty:
      // Circles clockwise, half a radian per second.
      if (!awake) return;
      c.rotation[i] = normalizeAngle(float(c.rotation[i] + t / 2));
      c.move(i, c.rotation[i], 20 * t);
      return;
    case Kind::Followy:
      // It faces the ship in every state, its burst included.
      c.rotation[i] = normalizeAngle(float(headingToShip(c, i, s)));
      if (awake) c.move(i, c.rotation[i], 150 * t);
      return;
    case Kind::Rapidy: {
      if (!awake) return;
      // Aim for a second, dash for two; the time beyond each threshold is dropped.
      double& time = c.phaseTime[i];
      std::uint8_t& f = c.flags[i];
      time += t;
      if (time >= 2 && (f & EnemyPool::Moving)) {
        f &= std::uint8_t(~EnemyPool::Moving);
        time = 0;
      }
      if (time >= 1 && !(f & EnemyPool::Moving)) {
        f |= EnemyPool::Moving;
        time = 0;
      }
      if (!(f & EnemyPool::Moving)) {
        c.rotation[i] = normalizeAngle(float(headingToShip(c, i, s)));
        return;
      }
      // A dash keeps its heading: its cosine and sine are kept where the other kinds keep those
      // of their moves.
      c.aim(i, c.rotation[i]);
      const double nx = c.x[i] + c.moveCos[i] * 300 * t;
      const double ny = c.y[i] + c.moveSin[i] * 300 * t;
      // A step that would leave the arena is refused.
      if (nx > 0 && nx < s.width && ny > 0 && ny < s.height) {
        c.x[i] = float(nx);
        c.y[i] = float(ny);
      }
      return;
    }
    case Kind::Splitty:
      if (awake) c.rotation[i] = normalizeAngle(float(c.rotation[i] - 5 * t));
      return;
    case Kind::Bouncy:
      if (!awake) return;
      if (c.x[i] <= 0 || c.x[i] >= s.widthF || c.y[i] <= 0 || c.y[i] >= s.heightF) {
        c.rotation[i] = normalizeAngle(float(c.rotation[i] + pi / 2));
        c.speed[i] += 50;
      }
      c.move(i, c.rotation[i], c.speed[i] * t);
      return;
    case Kind::Smarty: {
      c.rotation[i] = normalizeAngle(float(headingToShip(c, i, s)));
      if (awake) {
        // Only the first shot within reach counts, wherever it is going.
        float shotHeading;
        if (threat(c.x[i], c.y[i], shotHeading)) {
          const double d = c.rotation[i];
          const double side = d - shotHeading > 0 ? pi / 4 : -pi / 4;
          c.move(i, d + side, 400 * t);
          c.move(i, d - pi, 400 * t);
        } else {
          c.move(i, c.rotation[i], 80 * t);
        }
      }
      const double width = s.width, height = s.height;
      c.x[i] = std::clamp(c.x[i], 0.f, float(width));
      c.y[i] = std::clamp(c.y[i], 0.f, float(height));
      return;
    }
    case Kind::SplittyParticle:
      if (!awake) return;
      c.rotation[i] = normalizeAngle(float(headingToShip(c, i, s)));
      c.move(i, c.rotation[i], 250 * t);
      return;
  }
}

}  // namespace

bool World::_enemyPass(double seconds) {
  const bool test = !_ship.down && _checkBounds;
  const double px = _ship.x, py = _ship.y;
  _inEnemyPass = true;
  // Enemies stand still from their step to the end of the update, and the shots' places in the
  // shot pass are known before it: on a check frame with shots, each enemy looks for the shots in
  // its box right after its step, while it is at hand, instead of the whole crowd being read again.
  const bool noting = _useBroadphase && _checkBounds && _shots.size() > 0;
  if (noting) {
    _listShotPlacesAfterFlight(seconds);
    _hits.build(_nextShotXs, _nextShotYs, _config.width, _config.height);
  } else {
    _hits.clear();
  }
  EnemyPool& e = _enemies;
  const std::size_t count = e.size();
  Crowd crowd(e);
  const Surroundings around{seconds, _ship.x, _ship.y, _config.width, _config.height};
  static const double touchReach = [] {
    double r = 0;
    for (std::size_t k = 0; k < kindCount; ++k) {
      const Box& b = rulesOf(Kind(k)).box;
      r = std::max({r, -double(b.x), double(b.x) + b.width});
    }
    return r + 1;
  }();
  auto threat = [this](float x, float y, float& heading) {
    const int k = _firstShotWithin(x, y);
    if (k >= 0) heading = _shots.rotation[std::size_t(k)];
    return k >= 0;
  };
  // Every enemy steps on its own, so the pass steps them in place, then closes the list up over
  // those that left. An enemy whose fade has ended leaves without a last step: nobody sees it
  // again, and a kind's step changes nothing but the enemy itself. An enemy that touches the ship
  // stops the pass: it and everything after it stay, unstepped.
  _gone.clear();
  std::size_t stop = count;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t before = crowd.flags[i];
    if (before & EnemyPool::Dispose) {
      _gone.push_back(std::uint32_t(i));
      continue;
    }
    stepEnemy(crowd, i, around, threat);
    // A step changes no flag but a Rapidy's phase.
    // A box is at most 59 points wide: an enemy farther than that from the ship along x cannot
    // hold it.
    if (test && (before & EnemyPool::CanHurt) && std::abs(double(crowd.x[i]) - px) < touchReach) {
      const PlacedBox b = placeBox(crowd.x[i], crowd.y[i], rulesOf(crowd.kind[i]).box);
      if (inPlacedBox(b, px, py)) {
        stop = i;
        break;
      }
    }
    if (noting && (before & EnemyPool::CanBeKilled)) {
      _hits.test(crowd.x[i], crowd.y[i], rulesOf(crowd.kind[i]).box,
                 std::uint32_t(i - _gone.size()));
    }
  }
  e.remove(_gone);
  const bool alive = stop == count;
  _hitsFrom = e.size();
  _inEnemyPass = false;
  _shotGrid.clear();
  if (alive) return true;
  _deathSequence();
  return false;
}

int World::_firstShotWithin(double x, double y) {
  constexpr double reach = ShotGrid::reach;
  // A few shots are quicker to look through than to lay out.
  constexpr std::size_t fewShots = 24;
  if (!_useBroadphase || !_inEnemyPass || _shots.size() <= fewShots) {
    for (std::size_t k = 0; k < _shots.size(); ++k) {
      const double dx = double(_shots.x[k]) - x, dy = double(_shots.y[k]) - y;
      // A shot `reach` away on either axis is out of reach; only near ones need the distance.
      if (std::abs(dx) >= reach || std::abs(dy) >= reach) continue;
      if (world::hypot(dx, dy) < reach) return int(k);
    }
    return -1;
  }
  if (!_shotGrid.built()) {
    _listShotPlaces();
    _shotGrid.build(_shotXs, _shotYs);
  }
  return _shotGrid.firstWithin(x, y);
}

void World::_listShotPlacesAfterFlight(double seconds) {
  _nextShotXs.clear();
  _nextShotYs.clear();
  for (std::size_t i = 0; i < _shots.size(); ++i) {
    if (_shots.lifetime[i] + seconds >= _config.ammoLifetime) continue;
    _nextShotXs.push_back(_shotStep(_shots.x[i], _shots.cosine[i], seconds));
    _nextShotYs.push_back(_shotStep(_shots.y[i], _shots.sine[i], seconds));
  }
}

void World::_listShotPlaces() {
  _shotXs.assign(_shots.x.begin(), _shots.x.end());
  _shotYs.assign(_shots.y.begin(), _shots.y.end());
}

void World::_spawn(double seconds) {
  std::optional<Seeder::Area> safeSquare;
  if (!_config.ignorePlayerSecureSpace) {
    safeSquare = Seeder::Area{_ship.x - 150, _ship.y - 150, 300, 300};
  }
  const Kind kind = Kind(_populateKind);
  _config.seeders[std::size_t(_populateKind)].getPopulation(
      _random, _score, _totalTime, safeSquare,
      [&](double x, double y, std::span<const double> parameters) {
        addEnemy(kind, x, y, parameters.empty() ? -1 : parameters[0]);
      });
  _populateKind = (_populateKind + 1) % int(seededKinds);

  auto place = [&](auto make) {
    double x = _random.next() * _config.width;
    double y = _random.next() * _config.height;
    make(x, y);
  };
  auto due = [&](double& timer, int interval) {
    timer += seconds;
    if (!(timer >= interval)) return false;
    timer = 0;
    return true;
  };
  auto pickup = [&](PickupKind k) { place([&](double x, double y) { addPickup(k, x, y); }); };
  if (due(_timers[0], _config.bombsInterval)) {
    place([&](double x, double y) { addBomb(x, y); });
    ++_events.bombsPlaced;
  }
  // The two speed timers share their interval, so each one brings two pickups.
  if (due(_timers[1], _config.boostsInterval)) pickup(PickupKind::Boost);
  if (due(_timers[2], _config.clocksInterval)) pickup(PickupKind::Clock);
  if (due(_timers[3], _config.weaponsInterval)) pickup(PickupKind::Weapon);
  if (due(_timers[4], _config.fragmentsInterval)) pickup(PickupKind::Fragments);
  if (due(_timers[5], _config.boostsInterval)) pickup(PickupKind::Boost);
}

void World::_addScore(std::size_t enemy) {
  const int points = rulesOf(_enemies.kind[enemy]).score * _config.scoreMultiplier;
  _score += points;
  _events.points += points;
}

void World::_shotPass(double seconds) {
  // Every shot moves first, then those still flying look for hits in list order: a shot's hits
  // change neither another shot nor its step, so this is the order of one walk doing both.
  pass(_shots, [&](std::size_t i, std::size_t) {
    _shots.x[i] = _shotStep(_shots.x[i], _shots.cosine[i], seconds);
    _shots.y[i] = _shotStep(_shots.y[i], _shots.sine[i], seconds);
    _shots.lifetime[i] += seconds;
    return _shots.lifetime[i] >= _config.ammoLifetime ? Visit::Drop : Visit::Keep;
  });
  if (!_checkBounds) return;
  _tailBoxes.clear();
  _tailRuns.clear();
  _hitsSize = _enemies.size();
  if (_hits.built()) {
    // The enemies the spawn brought in after the enemy pass look for their shots too.
    for (std::size_t j = _hitsFrom; j < _hitsSize; ++j) {
      if (_enemies.canBeKilled(j)) {
        _hits.test(_enemies.x[j], _enemies.y[j], rulesOf(_enemies.kind[j]).box, std::uint32_t(j));
      }
    }
    _hits.sortByShot();
    // The places laid out before the enemy pass are those the flight has just reached.
    assert(_hits.shots() == _shots.size());
  }
  for (std::size_t k = 0; k < _shots.size(); ++k) _shotHits(k);
  _hits.clear();
}

void World::_shotHits(std::size_t shot) {
  const double px = _shots.x[shot], py = _shots.y[shot];
  // A spent shot goes on hitting in this scan; fragments appended by a kill are visited too.
  auto hit = [&](std::size_t enemy) {
    _addScore(enemy);
    _shots.lifetime[shot] = _config.ammoLifetime;
    _kill(enemy, true);
    _events.sounds.push_back(Sound::Impact);
  };
  if (!_hits.built()) {
    for (std::size_t j = 0; j < _enemies.size(); ++j) {
      if (_enemies.canBeKilled(j) && inPlacedBox(_enemies.box(j), px, py)) hit(j);
    }
    return;
  }
  // The enemies whose boxes held the shot's point when the pass began, in list order.
  for (const std::uint32_t* j = _hits.begin(shot); j != _hits.end(shot); ++j) {
    if (_enemies.canBeKilled(*j)) hit(*j);
  }
  // The fragments that kills append stand still until the end of the pass too. Each one's box is
  // worked out once, when the first shot comes to it, and every run of `tailRun` of them gets a
  // box around them all (a Splitty leaves four side by side), so that a shot looks into a run
  // only when it lies within that box.
  const std::size_t tail = _hitsSize;
  auto boxUp = [&] {
    constexpr double inf = std::numeric_limits<double>::infinity();
    while (tail + _tailBoxes.size() < _enemies.size()) {
      const PlacedBox b = _enemies.box(tail + _tailBoxes.size());
      if (_tailBoxes.size() % tailRun == 0) _tailRuns.push_back({inf, inf, -inf, -inf});
      // A box that is not at a place holds no point and widens nothing (std::min and std::max
      // keep their first argument when a comparison with NaN fails).
      PlacedBox& run = _tailRuns.back();
      run.left = std::min(run.left, b.left);
      run.top = std::min(run.top, b.top);
      run.right = std::max(run.right, b.right);
      run.bottom = std::max(run.bottom, b.bottom);
      _tailBoxes.push_back(b);
    }
  };
  boxUp();
  for (std::size_t run = 0; run < _tailRuns.size(); ++run) {
    if (!inPlacedBox(_tailRuns[run], px, py)) continue;
    // A kill's fragments join the runs as they come, this one's last among them.
    for (std::size_t k = run * tailRun; k < (run + 1) * tailRun && k < _tailBoxes.size(); ++k) {
      if (!inPlacedBox(_tailBoxes[k], px, py)) continue;
      const std::size_t enemy = tail + k;
      if (!_enemies.canBeKilled(enemy)) continue;
      hit(enemy);
      boxUp();
    }
  }
}

bool World::_bombPass() {
  std::size_t touched = Slots::none;
  pass(_bombs, [&](std::size_t i, std::size_t kept) {
    if (_bombs.disposeOnUpdate(i)) return Visit::Drop;
    if (!_ship.down && !_bombs.exploded(i) &&
        inPlacedBox(placeBox(_bombs.x[i], _bombs.y[i], BombPool::box), _ship.x, _ship.y)) {
      touched = kept;
      return Visit::Stop;
    }
    return Visit::Keep;
  });
  if (touched == Slots::none) return true;
  _bombs.phase[touched] = BombPool::Growing;
  _bombs.elapsed[touched] = 0;
  _events.sounds.push_back(Sound::Bomb);
  _events.blasts.push_back({_bombs.x[touched], _bombs.y[touched], BombPool::radius});
  _blast(touched);
  // One blast per update; the rest of the update is skipped.
  return false;
}

void World::_blast(std::size_t bomb) {
  const double bx = _bombs.x[bomb], by = _bombs.y[bomb];
  // An enemy a radius and a point away on either axis is out of reach; only near ones need the
  // distance. Fragments of a Splitty killed in the blast are appended here and die too when in
  // reach.
  constexpr double far = BombPool::radius + 1;
  for (std::size_t j = 0; j < _enemies.size(); ++j) {
    const double dx = double(_enemies.x[j]) - bx, dy = double(_enemies.y[j]) - by;
    if (std::abs(dx) > far || std::abs(dy) > far || !_enemies.canBeKilled(j)) continue;
    if (!(world::hypot(dx, dy) <= BombPool::radius)) continue;
    _addScore(j);
    _kill(j, true);
  }
}

bool World::_trapPass() {
  const bool alive = pass(_traps, [&](std::size_t i, std::size_t) {
    const Trap& trap = _traps.traps[i];
    if (trap.disposeOnUpdate) return Visit::Drop;
    if (_ship.down || !trap.active) return Visit::Keep;
    bool touched = false;
    if (trap.hasBox) {
      touched = inPlacedBox(placeBox(trap.x, trap.y, trap.box), _ship.x, _ship.y);
    } else if (trap.radius != 0) {
      touched = world::hypot(double(_ship.x) - trap.x, double(_ship.y) - trap.y) < trap.radius;
    }
    return touched ? Visit::Stop : Visit::Keep;
  });
  if (alive) return true;
  _deathSequence();
  return false;
}

void World::_pickupPass() {
  pass(_pickups, [&](std::size_t i, std::size_t) {
    if (_pickups.disposeOnUpdate(i)) return Visit::Drop;
    if (!_ship.down &&
        inPlacedBox(placeBox(_pickups.x[i], _pickups.y[i], PickupPool::box), _ship.x, _ship.y)) {
      _takePickup(i);
    }
    return Visit::Keep;
  });
}

void World::_takePickup(std::size_t i) {
  _pickups.used[i] = 1;
  const PickupKind kind = _pickups.kind[i];
  switch (kind) {
    case PickupKind::Boost:
      _config.playerSpeed += 20;
      break;
    case PickupKind::Weapon:
      _config.weapons += 1;
      break;
    case PickupKind::Clock:
      _config.time += 5;
      break;
    case PickupKind::Fragments:
      // The burst ignores the ship's guns and whether it may shoot.
      for (int k = 0; k < 8; ++k) addShot(_ship.x, _ship.y, k * pi / 4);
      break;
  }
  _events.pickups.push_back({kind, _pickups.x[i], _pickups.y[i]});
  _events.sounds.push_back(Sound::Item);
}

void World::_kill(std::size_t i, bool byPlayer) {
  EnemyPool& e = _enemies;
  const Kind kind = e.kind[i];
  const KindRules& rules = rulesOf(kind);
  e.flags[i] &= std::uint8_t(~(EnemyPool::CanHurt | EnemyPool::CanBeKilled));
  _events.bursts.push_back({e.id(i), kind, rules.particles});
  // A second kill starts the fade again from where the picture is.
  e.fadeFrom[i] = e.imageAlpha[i];
  e.fadeElapsed[i] = 0;
  e.flags[i] |= EnemyPool::Fading;
  if (kind == Kind::Splitty && !_ship.down) {
    const double cx = e.x[i], cy = e.y[i];
    const double offsets[4][2] = {{-40, -40}, {40, -40}, {-40, 40}, {40, 40}};
    for (const auto& o : offsets) addEnemy(Kind::SplittyParticle, cx + o[0], cy + o[1]);
  }
  if (byPlayer) ++_events.kills[std::size_t(kind)];
}

void World::_killShip() {
  ++_events.deaths;
  _ship.shown = false;
}

void World::_deathSequence() {
  _killShip();
  _events.shipHit = true;
  _events.sounds.push_back(Sound::Death);
  // Set first, so that enemies killed below already see the ship down (no split).
  _ship.down = true;
  for (std::size_t i = 0; i < _enemies.size(); ++i) _kill(i, false);
  _ship.lives -= 1;
  _respawnAt = _clockMs + respawnMs;
}

void World::_respawn() {
  if (_ship.lives < 0) {
    _endGame();
    return;
  }
  const int lives = _ship.lives;
  _ship = Ship{};
  _ship.x = float(_config.width) / 2;
  _ship.y = float(_config.height) / 2;
  _ship.lives = lives;
  _events.respawned = true;
}

void World::_endGame() {
  if (_ended) return;
  _ended = true;
  _respawnAt.reset();
  _events.gameOver = true;
}

void World::_gifts() {
  for (std::size_t gift = 0; gift < _config.gifts.size(); ++gift) {
    if (_currentGift != gift || _score < _config.gifts[gift]) continue;
    _currentGift = gift + 1;
    double x = _random.next() * _config.width;
    double y = _random.next() * _config.height;
    addPickup(PickupKind::Weapon, x, y);
    _events.gifts.push_back({PickupKind::Weapon, float(x), float(y)});
    _events.sounds.push_back(Sound::Gift);
  }
}

Id World::addEnemy(Kind kind, double x, double y, double heading) {
  float rotation = 0;
  if (kind == Kind::Lineary || kind == Kind::Bouncy) {
    // A heading above 0 is taken as is; otherwise one of the four axes (a Lineary) or of the
    // four diagonals (a Bouncy) is drawn.
    if (heading <= 0) {
      const double r = _random.next();
      const int quarter = r > 0.75 ? 0 : r > 0.5 ? 1 : r > 0.25 ? 2 : 3;
      heading = kind == Kind::Lineary ? quarter * pi / 2 : (2 * quarter + 1) * pi / 4;
    }
    rotation = normalizeAngle(float(heading));
  }
  const std::uint32_t place = _enemies.add(kind, float(x), float(y), rotation);
  const Sound sound = rulesOf(kind).spawnSound;
  if (sound != Sound::None) _events.sounds.push_back(sound);
  return _enemies.id(place);
}

Id World::addShot(double x, double y, double heading) {
  return _shots.id(_shots.add(float(x), float(y), normalizeAngle(float(heading))));
}

Id World::addBomb(double x, double y) {
  return _bombs.id(_bombs.add(float(x), float(y)));
}

Id World::addPickup(PickupKind kind, double x, double y) {
  return _pickups.id(_pickups.add(kind, float(x), float(y)));
}

Id World::addTrap(const Trap& trap) {
  return _traps.id(_traps.add(trap));
}

Trap* World::trap(Id id) {
  const std::uint32_t place = _traps.slots.find(id);
  return place == Slots::none ? nullptr : &_traps.traps[place];
}

std::size_t World::poolBytes() const {
  return _enemies.bytes() + _shots.bytes() + _bombs.bytes() + _pickups.bytes();
}

}  // namespace world
