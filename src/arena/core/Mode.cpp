#include "arena/core/Mode.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "arena/core/Enemy.hpp"
#include "arena/core/Item.hpp"
#include "arena/core/Trap.hpp"
#include "arena/enemies/Bouncy.hpp"
#include "arena/enemies/Followy.hpp"
#include "arena/enemies/Lineary.hpp"
#include "arena/enemies/Rapidy.hpp"
#include "arena/enemies/Smarty.hpp"
#include "arena/enemies/Splitty.hpp"
#include "arena/enemies/Staty.hpp"
#include "arena/objects/ArenaWall.hpp"
#include "arena/objects/Bomb.hpp"
#include "arena/objects/Boost.hpp"
#include "arena/objects/Clock.hpp"
#include "arena/objects/Fragments.hpp"
#include "arena/objects/PlayerAmmo.hpp"
#include "arena/objects/Weapon.hpp"
#include "arena/players/Player.hpp"
#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "engine/Prefetch.hpp"
#include "platform/Log.hpp"
#include "platform/Random.hpp"
#include "platform/Timers.hpp"
#include "world/Math.hpp"

namespace zandrel::ombrisk::core {

namespace {

// Whether a point lies in an entity's box, placed at the entity's position.
bool inBox(const engine::DisplayObject& owner, const engine::Rect& box, double px, double py) {
  const engine::PlacedBox b = engine::placeBox(owner.x(), owner.y(), box);
  return engine::inHalfOpenBox(b.left, b.top, b.right, b.bottom, px, py);
}

double distance(const engine::DisplayObject& a, const engine::DisplayObject& b) {
  return world::hypot(double(a.x()) - b.x(), double(a.y()) - b.y());
}

enum class Visit { Keep, Drop, Stop };

// Goes through `list` by index, re-reading its length, so that entities appended meanwhile are
// visited too. A dropped entity is disposed at once and leaves the list; it leaves the display
// with the others at the end of the update, noted in `gone` (a list's entities stand among the
// world's children in the list's order: both are appended to together and closed up in order,
// so a pass makes one run). Stop keeps the entity and everything after it. The list is closed
// up once, in order. Returns false when the pass was stopped.
// A long list's entities lie all over the heap: each is asked for well ahead of its visit, and
// one flagged to go in this pass has its picture and lifetime token asked for as well, which
// its disposal writes, in three steps as it comes nearer. Its flag is read once, at the first
// step; `flagged` remembers the answers of the last visits, one bit each.
template <class T>
void prefetchForPass(const std::vector<T*>& list, std::size_t i, std::uint32_t& flagged) {
  constexpr std::size_t lead = engine::quickLead;
  const std::size_t count = list.size();
  if (count <= engine::drawingLead) return;
  if (i + lead < count) engine::prefetchLines(list[i + lead], sizeof(T));
  if constexpr (requires(const T& entity) { entity.disposeOnUpdate(); }) {
    constexpr std::size_t first = engine::contentsAhead(lead), second = engine::childAhead(lead),
                          third = engine::childContentsAhead(lead);
    static_assert(first - third < 32);
    const std::size_t k = i + first;
    flagged = (flagged << 1) | std::uint32_t(k < count && list[k]->disposeOnUpdate());
    if (flagged & 1u) list[k]->prefetchContents(0, true);
    if (flagged & (1u << (first - second))) list[i + second]->prefetchContents(1, true);
    if (flagged & (1u << (first - third))) list[i + third]->prefetchContents(2, true);
  }
}

template <class T, class Fn>
bool pass(std::vector<T*>& list, engine::Sprite& world, engine::Sprite::GoneChildren& gone,
          Fn&& visit) {
  gone.beginRun();
  std::size_t kept = 0, i = 0;
  bool stopped = false;
  std::uint32_t flagged = 0;
  for (; i < list.size(); ++i) {
    prefetchForPass(list, i, flagged);
    T* entity = list[i];
    const Visit v = visit(*entity);
    if (v == Visit::Drop) {
      world.disposeChild(*entity, gone);
      continue;
    }
    list[kept++] = entity;
    if (v == Visit::Stop) {
      stopped = true;
      ++i;
      break;
    }
  }
  if (kept != i) {
    for (; i < list.size(); ++i) list[kept++] = list[i];
    list.resize(kept);
  }
  return !stopped;
}

}  // namespace

Mode::Mode(WorldServices& services) : _services(services) {
  _services.juggler().addTicker(lifetime(), [this](double seconds) { _tick(seconds); });
}

void Mode::_tick(double seconds) {
  _bursts.advance(seconds);
  // A fade changes only its own enemy, so the order of the others does not matter.
  auto advance = [seconds](std::vector<Fade>& fades, bool (Enemy::*step)(double)) {
    for (std::size_t i = 0; i < fades.size();) {
      Fade& fade = fades[i];
      if (!fade.life.expired() && (fade.enemy->*step)(seconds)) {
        ++i;
        continue;
      }
      fade = fades.back();
      fades.pop_back();
    }
  };
  advance(_fades, &Enemy::advanceKillFade);
  advance(_fadeIns, &Enemy::advanceFadeIn);
}

void Mode::runKillFade(Enemy& enemy) {
  _fades.push_back({&enemy, enemy.lifetime()});
}

void Mode::render(engine::Painter& painter, const engine::Matrix& m, float alpha) {
  Sprite::render(painter, m, alpha);
  _bursts.render(painter, m, alpha);
}

Mode::~Mode() {
  if (_respawnTimer) _services.timers().cancel(_respawnTimer);
}

void Mode::initialize() {
  _enemis.clear();
  _ammos.clear();
  _bombs.clear();
  _items.clear();
  _traps.clear();
  _initialized = true;
}

void Mode::start() {
  const engine::Rect vp = _services.viewport();
  const float w = float(config.width), h = float(config.height);
  _backgroundBlack =
      addChild(std::make_unique<engine::Quad>(w + 2 * vp.width, h + 2 * vp.height, 0x000000));
  _backgroundBlack->setPosition(-vp.width, -vp.height);
  _backgroundWhite = addChild(std::make_unique<engine::TiledImage>(
      _services.texture("background-" + config.background), w, h));
  addChild(std::make_unique<objects::ArenaWall>(w, h));

  _player = addChild(std::make_unique<players::Player>(_services));
  _player->setPosition(w / 2, h / 2);
  _player->lives = config.playerLives;

  _musicChannel = _services.playMusic(_music, 0.7f);

  if (config.playerLives == 0) _services.setLifesDisplayed(false);
  _services.showLifes(_player->lives);
  _services.setTimeDisplayed(config.time > 0);
  _started = true;
}

template <class T, class Kind>
Kind* Mode::_adopt(std::vector<T*>& list, std::unique_ptr<Kind> entity) {
  Kind* raw = addChild(std::move(entity));
  list.push_back(raw);
  return raw;
}

Enemy* Mode::addEnemy(std::unique_ptr<Enemy> enemy) {
  Enemy* raw = _adopt(_enemis, std::move(enemy));
  raw->setWorld(this);
  if (raw->fadingIn()) _fadeIns.push_back({raw, raw->lifetime()});
  return raw;
}

objects::PlayerAmmo* Mode::addAmmo(std::unique_ptr<objects::PlayerAmmo> ammo) {
  return _adopt(_ammos, std::move(ammo));
}

Trap* Mode::addTrap(std::unique_ptr<Trap> trap) {
  return _adopt(_traps, std::move(trap));
}

Item* Mode::_addItem(std::unique_ptr<Item> item) {
  return _adopt(_items, std::move(item));
}

void Mode::update(double passedTime) {
  // Room to note every entity leaving, so that a crowd going at once allocates nothing.
  _leaving.reserve(_entities());
  _step(passedTime);
  // The world may be gone with the game; its disposal took everything off the display.
  if (!_leaving.empty() && !_gone()) removeNotedChildren(_leaving);
}

void Mode::_step(double passedTime) {
  if (!_initialized || _paused || !_started) return;

  _totalTime += passedTime;

  if (config.time > -1) {
    config.time -= passedTime;
    _services.showTime(config.time);
    if (config.time <= 0) {
      if (!_exitUpdatePlayer) {
        _player->kill();
        _exitUpdatePlayer = true;
      }
      _endGame();
      return;
    }
  }

  if (!_moveShip(passedTime, _services.leftStick(), _services.rightStick())) return;
  if (!_enemyPass(passedTime)) return;
  if (!_exitUpdatePlayer) _spawn(passedTime);
  _shotPass(passedTime);
  if (!_bombPass()) return;
  if (!_trapPass(passedTime)) return;
  _itemPass();
  _moveCamera();
  _checkBounds = !_checkBounds;
}

bool Mode::_moveShip(double passedTime, const Stick& left, const Stick& right) {
  if (_exitUpdatePlayer) return true;
  if (config.playerCanMove) {
    double x = _player->x() + left.x * config.playerSpeed * passedTime;
    double y = _player->y() + left.y * config.playerSpeed * passedTime;
    _player->setPosition(float(std::clamp(x, 0.0, double(config.width))),
                         float(std::clamp(y, 0.0, double(config.height))));
  }

  // A stick held exactly along an axis counts as idle.
  const bool aiming = right.x != 0 && right.y != 0;
  if (aiming) {
    _player->setRotation(float(world::atan2(double(right.y), double(right.x))));
  } else if (left.x != 0 && left.y != 0) {
    _player->setRotation(float(world::atan2(double(left.y), double(left.x))));
  }

  if (config.playerCanShoot) {
    _shotTime += passedTime;
    if (aiming && _shotTime > config.ammoInterval) {
      _shotTime = 0;
      const double step = config.weaponsAngle * std::numbers::pi / 180;
      double a = _player->rotation() - step * (config.weapons - 1) / 2;
      for (int i = 0; i < config.weapons; ++i) {
        double sine, cosine;
        world::sincos(a, sine, cosine);
        addAmmo(std::make_unique<objects::PlayerAmmo>(_services, _player->x() + cosine * 50,
                                                      _player->y() + sine * 50, a));
        a += step;
      }
    }
  }
  return true;
}

bool Mode::_enemyPass(double passedTime) {
  const bool test = !_exitUpdatePlayer && _checkBounds;
  const double px = _player->x(), py = _player->y();
  _inEnemyPass = true;
  // Enemies stand still from their step to the end of the update, so a check frame with shots
  // notes their boxes for the enemy grid here, while each one is at hand, instead of reading the
  // whole crowd again.
  const bool noting = _useBroadphase && _checkBounds && !_ammos.empty();
  _grid.beginNotes();
  std::uint32_t kept = 0;
  const bool alive = pass(_enemis, *this, _leaving, [&](Enemy& enemy) {
    // An enemy whose fade has ended leaves without a last step: nobody sees it again, and a
    // kind's step changes nothing but the enemy itself.
    if (enemy.disposeOnUpdate()) return Visit::Drop;
    enemy.update(*this, passedTime);
    if (test && enemy.canHurt() && inBox(enemy, enemy.collisionBounds(), px, py))
      return Visit::Stop;
    if (noting) _grid.note(enemy, kept++);
    return Visit::Keep;
  });
  if (noting && alive) _grid.endNotes(kept);
  _inEnemyPass = false;
  _shotGrid.clear();
  if (alive) return true;
  _deathSequence();
  return false;
}

const objects::PlayerAmmo* Mode::firstShotWithin(double x, double y) {
  constexpr double reach = ShotGrid::reach;
  // A few shots are quicker to look through than to lay out.
  constexpr std::size_t fewShots = 24;
  if (!_useBroadphase || !_inEnemyPass || _ammos.size() <= fewShots) {
    for (const auto* shot : _ammos) {
      const double dx = double(shot->x()) - x, dy = double(shot->y()) - y;
      // A shot `reach` away on either axis is out of reach; only near ones need the distance.
      if (std::abs(dx) >= reach || std::abs(dy) >= reach) continue;
      if (world::hypot(dx, dy) < reach) return shot;
    }
    return nullptr;
  }
  if (!_shotGrid.built()) {
    _listShotPlaces();
    _shotGrid.build(_shotXs, _shotYs);
  }
  const int first = _shotGrid.firstWithin(x, y);
  return first < 0 ? nullptr : _ammos[std::size_t(first)];
}

void Mode::_listShotPlaces() {
  _shotXs.clear();
  _shotYs.clear();
  for (const auto* shot : _ammos) {
    _shotXs.push_back(double(shot->x()));
    _shotYs.push_back(double(shot->y()));
  }
}

void Mode::_spawn(double passedTime) {
  std::optional<engine::Rect> safeSquare;
  if (!config.ignorePlayerSecureSpace) {
    safeSquare = engine::Rect{_player->x() - 150, _player->y() - 150, 300, 300};
  }
  Seeder* seeders[] = {&config.statys,   &config.followys, &config.linearys, &config.rapidys,
                       &config.splittys, &config.bouncys,  &config.smartys};
  static constexpr Seeder::Factory kinds[] = {&enemies::Staty::create,   &enemies::Followy::create,
                                              &enemies::Lineary::create, &enemies::Rapidy::create,
                                              &enemies::Splitty::create, &enemies::Bouncy::create,
                                              &enemies::Smarty::create};
  auto spawned = seeders[_populateKind]->getPopulation(_services, kinds[_populateKind], _score,
                                                       _totalTime, safeSquare);
  for (auto& enemy : spawned) addEnemy(std::move(enemy));
  _populateKind = (_populateKind + 1) % 7;

  auto& random = _services.random();
  auto place = [&](auto make) {
    double x = random.next() * config.width;
    double y = random.next() * config.height;
    return make(x, y);
  };
  auto due = [&](double& timer, int interval) {
    timer += passedTime;
    if (!(timer >= interval)) return false;
    timer = 0;
    return true;
  };
  if (due(_currentBombsInterval, config.bombsInterval)) {
    _adopt(_bombs, place([this](double x, double y) {
             return std::make_unique<objects::Bomb>(_services, x, y);
           }));
    platform::log("BOMB ADDED");
  }
  // The two speed timers share their interval, so each one brings two pickups.
  if (due(_currentBoostsInterval, config.boostsInterval)) {
    _addItem(place(
        [this](double x, double y) { return std::make_unique<objects::Boost>(_services, x, y); }));
  }
  if (due(_currentClockInterval, config.clocksInterval)) {
    _addItem(place(
        [this](double x, double y) { return std::make_unique<objects::Clock>(_services, x, y); }));
  }
  if (due(_currentWeaponsInterval, config.weaponsInterval)) {
    _addItem(place(
        [this](double x, double y) { return std::make_unique<objects::Weapon>(_services, x, y); }));
  }
  if (due(_currentFragmentsInterval, config.fragmentsInterval)) {
    _addItem(place([this](double x, double y) {
      return std::make_unique<objects::Fragments>(_services, x, y);
    }));
  }
  if (due(_currentMultiplierInterval, config.boostsInterval)) {
    _addItem(place(
        [this](double x, double y) { return std::make_unique<objects::Boost>(_services, x, y); }));
  }
}

void Mode::_addScore(const Enemy& enemy) {
  _score += enemy.score() * config.scoreMultiplier;
  _services.showScore(_score);
}

void Mode::_shotPass(double passedTime) {
  _grid.clear();
  // Every shot moves first, then those still flying look for hits in list order: a shot's hits
  // change neither another shot nor its step, so this is the order of one walk doing both.
  pass(_ammos, *this, _leaving, [&](objects::PlayerAmmo& shot) {
    shot.step(passedTime);
    return shot.lifetime >= config.ammoLifetime ? Visit::Drop : Visit::Keep;
  });
  if (!_checkBounds) return;
  // The points the enemy grid will be asked about.
  if (_useBroadphase) _listShotPlaces();
  for (auto* shot : _ammos) _shotHits(*shot);
}

void Mode::_shotHits(objects::PlayerAmmo& shot) {
  const double px = shot.x(), py = shot.y();
  // A spent shot goes on hitting in this scan; fragments appended by a kill are visited too.
  auto hit = [&](Enemy& enemy) {
    _addScore(enemy);
    shot.lifetime = config.ammoLifetime;
    enemy.kill(true);
    _services.playSound("impact");
  };
  std::size_t tail = 0;
  if (_useBroadphase) {
    // Enemies stand still until the end of the bomb pass, so one grid serves every shot.
    // Only the cells holding a shot are filled in.
    if (!_grid.built()) {
      _grid.build(_enemis, _shotXs, _shotYs);
      _tailBoxes.clear();
      _tailRuns.clear();
    }
    if (_grid.built() && _grid.size() > 0) {
      _grid.forEachBoxAt(px, py, [&](std::uint32_t j) {
        if (_enemis[j]->canBeKilled()) hit(*_enemis[j]);
      });
      // The fragments that kills append stand still until the end of the pass too. Each one's
      // box is worked out once, when the first shot comes to it, as inBox works it out,
      // and every run of `tailRun` of them gets a box around them all (a Splitty leaves four
      // side by side), so that a shot looks into a run only when it lies within that box.
      tail = _grid.size();
      auto boxUp = [&] {
        constexpr double inf = std::numeric_limits<double>::infinity();
        while (tail + _tailBoxes.size() < _enemis.size()) {
          const Enemy& e = *_enemis[tail + _tailBoxes.size()];
          const engine::PlacedBox b = engine::placeBox(e.x(), e.y(), e.collisionBounds());
          if (_tailBoxes.size() % tailRun == 0) _tailRuns.push_back({inf, inf, -inf, -inf});
          // A box that is not at a place holds no point and widens nothing (std::min and
          // std::max keep their first argument when a comparison with NaN fails).
          engine::PlacedBox& run = _tailRuns.back();
          run.left = std::min(run.left, b.left);
          run.top = std::min(run.top, b.top);
          run.right = std::max(run.right, b.right);
          run.bottom = std::max(run.bottom, b.bottom);
          _tailBoxes.push_back(b);
        }
      };
      boxUp();
      for (std::size_t run = 0; run < _tailRuns.size(); ++run) {
        const engine::PlacedBox& around = _tailRuns[run];
        if (!engine::inHalfOpenBox(around.left, around.top, around.right, around.bottom, px, py))
          continue;
        // A kill's fragments join the runs as they come, this one's last among them.
        for (std::size_t k = run * tailRun; k < (run + 1) * tailRun && k < _tailBoxes.size(); ++k) {
          const engine::PlacedBox& b = _tailBoxes[k];
          if (!engine::inHalfOpenBox(b.left, b.top, b.right, b.bottom, px, py)) continue;
          Enemy* enemy = _enemis[tail + k];
          if (!enemy->canBeKilled()) continue;
          hit(*enemy);
          boxUp();
        }
      }
      return;
    }
  }
  for (std::size_t j = tail; j < _enemis.size(); ++j) {
    Enemy* enemy = _enemis[j];
    if (enemy->canBeKilled() && inBox(*enemy, enemy->collisionBounds(), px, py)) hit(*enemy);
  }
}

bool Mode::_bombPass() {
  objects::Bomb* touched = nullptr;
  pass(_bombs, *this, _leaving, [&](objects::Bomb& bomb) {
    if (bomb.disposeOnUpdate()) return Visit::Drop;
    if (!_exitUpdatePlayer && !bomb.exploded() &&
        inBox(bomb, bomb.collisionBounds(), _player->x(), _player->y())) {
      touched = &bomb;
      return Visit::Stop;
    }
    return Visit::Keep;
  });
  if (!touched) return true;
  touched->explode();
  _services.playSound("bomb");
  _services.rumble(0.8f, 250);
  _blast(*touched);
  // One blast per update; the rest of the update is skipped.
  return false;
}

void Mode::_blast(const objects::Bomb& bomb) {
  auto reached = [&](const Enemy& enemy) {
    return enemy.canBeKilled() && distance(enemy, bomb) <= bomb.radius();
  };
  std::size_t tail = 0;
  // The grid of this update's shot pass, when there was one; otherwise building it would cost
  // as much as the plain scan.
  if (_useBroadphase && _grid.built()) {
    _grid.markCentresNear(bomb.x(), bomb.y(), bomb.radius(), _marks);
    tail = _grid.size();
    for (std::size_t j = 0; j < tail; ++j) {
      if (!_marks[j] || !reached(*_enemis[j])) continue;
      _addScore(*_enemis[j]);
      _enemis[j]->kill(true);
    }
  }
  // Fragments of a Splitty killed in the blast are appended here and die too when in reach.
  for (std::size_t j = tail; j < _enemis.size(); ++j) {
    if (!reached(*_enemis[j])) continue;
    _addScore(*_enemis[j]);
    _enemis[j]->kill(true);
  }
}

bool Mode::_trapPass(double passedTime) {
  const bool alive = pass(_traps, *this, _leaving, [&](Trap& trap) {
    trap.update(passedTime);
    if (trap.disposeOnUpdate()) return Visit::Drop;
    if (_exitUpdatePlayer || !trap.active()) return Visit::Keep;
    bool touched = false;
    if (trap.collisionBounds()) {
      touched = inBox(trap, *trap.collisionBounds(), _player->x(), _player->y());
    } else if (trap.radius() != 0) {
      touched = distance(*_player, trap) < trap.radius();
    }
    return touched ? Visit::Stop : Visit::Keep;
  });
  if (alive) return true;
  _deathSequence();
  return false;
}

void Mode::_itemPass() {
  pass(_items, *this, _leaving, [&](Item& item) {
    if (item.disposeOnUpdate()) return Visit::Drop;
    if (!_exitUpdatePlayer && !item.used() &&
        inBox(item, item.collisionBounds(), _player->x(), _player->y())) {
      item.useIt(*this);
      _services.playSound("item");
    }
    return Visit::Keep;
  });
}

void Mode::_moveCamera() {
  const engine::Rect vp = _services.viewport();
  const double targetX = -double(_player->x()) * scaleX() + vp.width / 2;
  const double targetY = -double(_player->y()) * scaleY() + vp.height / 2;
  setPosition(float(targetX + (x() - targetX) * 0.8), float(targetY + (y() - targetY) * 0.8));
}

void Mode::_deathSequence() {
  _player->kill();
  _services.rumble(1.0f, 400);
  // Set first, so that enemies killed below already see the ship down (no split).
  _exitUpdatePlayer = true;
  for (std::size_t i = 0; i < _enemis.size(); ++i) _enemis[i]->kill(false);
  _player->lives -= 1;
  _respawnTimer = _services.timers().setTimeout(1000, [this, life = lifetime()] {
    if (life.expired()) return;
    _respawnTimer = 0;
    _respawn();
  });
}

void Mode::_respawn() {
  if (_player->lives < 0) {
    _endGame();
    return;
  }
  const int lives = _player->lives;
  removeChild(_player, true);
  _player = addChild(std::make_unique<players::Player>(_services));
  _player->setPosition(float(config.width) / 2, float(config.height) / 2);
  _player->lives = lives;
  _services.showLifes(lives);
  _exitUpdatePlayer = false;
}

void Mode::_endGame() {
  // A world ends its game once; the listener may dispose the world, so nothing follows.
  if (_ended) return;
  _ended = true;
  _onGameOver.emit(_score);
}

void Mode::dispose() {
  _leaving.reserve(_entities());
  auto drop = [this](auto& list) {
    const auto node = [&list](std::size_t k) { return list[k]; };
    _leaving.beginRun();
    for (std::size_t i = 0; i < list.size(); ++i) {
      engine::prefetchAhead(node, i, list.size(), sizeof(*list[i]), engine::quickLead, true);
      disposeChild(*list[i], _leaving);
    }
    list.clear();
  };
  drop(_ammos);
  drop(_enemis);
  drop(_bombs);
  drop(_items);
  drop(_traps);
  // Those and the ones dropped earlier in this update leave the display in one pass.
  removeNotedChildren(_leaving);
  _bursts.clear();
  _fades.clear();
  _fadeIns.clear();
  if (_player) removeChild(_player, true);
  _player = nullptr;
  _services.stop(_musicChannel);
  _musicChannel = {};
  _initialized = false;
  if (_respawnTimer) _services.timers().cancel(_respawnTimer);
  _respawnTimer = 0;
  _backgroundBlack = nullptr;
  _backgroundWhite = nullptr;
  Sprite::dispose();
}

}  // namespace zandrel::ombrisk::core
