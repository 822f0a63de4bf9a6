#pragma once

#include <memory>
#include <string>
#include <vector>

#include "arena/core/Broadphase.hpp"
#include "arena/core/ModeConfig.hpp"
#include "arena/core/ParticleSystem.hpp"
#include "arena/core/WorldServices.hpp"
#include "engine/Geometry.hpp"
#include "engine/Sprite.hpp"
#include "platform/Audio.hpp"
#include "platform/Signal.hpp"
#include "platform/Timers.hpp"

namespace engine {
class Quad;
class TiledImage;
}  // namespace engine

namespace zandrel::ombrisk::players {
class Player;
}
namespace zandrel::ombrisk::objects {
class PlayerAmmo;
class Bomb;
}  // namespace zandrel::ombrisk::objects

namespace zandrel::ombrisk::core {

class Enemy;
class Item;
class Trap;

// The world of one game: the walled arena with the ship, its shots, the enemies, bombs, pickups
// and traps. A mode fills `config` in its constructor; the game root then calls initialize(),
// start(), update() once per frame and finally disposes it. Whatever it needs from outside the
// arena comes from the services it is built with.
//
// Each entity is held once: the display tree owns it (it is a child of the world), and the list
// of its kind (shots, enemies, bombs, pickups, traps) only indexes it, in the order the world
// took it in. An entity joins both in one call (the add functions) and leaves both in the same
// update: the pass that finds it flagged disposes it and drops it from its list at once, and the
// world's children are closed up once at the end of the update. The ship, the floor and the
// wall are children outside the lists.
class Mode : public engine::Sprite {
 public:
  // `services` must outlive the world and every entity it makes.
  explicit Mode(WorldServices& services);
  ~Mode() override;

  // One step of the simulation; `passedTime` is the frame's elapsed time in seconds.
  virtual void update(double passedTime);
  // Releases every entity, stops the music and cancels a pending respawn; update() then does
  // nothing.
  void dispose() override;
  // The scene, then every kill burst on top of it in one batch.
  void render(engine::Painter& painter, const engine::Matrix& m, float alpha) override;

  // Creates the empty entity lists.
  void initialize();
  // Builds the scene, places the ship, starts the music and sets up the HUD.
  void start();

  Enemy* addEnemy(std::unique_ptr<Enemy> enemy);
  objects::PlayerAmmo* addAmmo(std::unique_ptr<objects::PlayerAmmo> ammo);
  Trap* addTrap(std::unique_ptr<Trap> trap);

  // The kill bursts of this world's enemies.
  ParticleSystem& bursts() { return _bursts; }
  // Runs an enemy's kill fade on the tween service's time until it ends.
  void runKillFade(Enemy& enemy);

  ModeConfig config;
  WorldServices& services() const { return _services; }

  bool initialized() const { return _initialized; }
  bool started() const { return _started; }
  bool paused() const { return _paused; }
  void setPaused(bool paused) { _paused = paused; }
  // The ship is down: from a death until the respawn one second later.
  bool exitUpdatePlayer() const { return _exitUpdatePlayer; }
  players::Player* player() const { return _player; }
  const std::vector<objects::PlayerAmmo*>& ammos() const { return _ammos; }
  // The first shot in the list within ShotGrid::reach of (x, y), or nullptr: what an enemy that
  // dodges shots looks for. During the enemy pass the shots stand still and a grid answers.
  const objects::PlayerAmmo* firstShotWithin(double x, double y);
  const std::vector<Enemy*>& enemies() const { return _enemis; }
  const std::vector<objects::Bomb*>& bombs() const { return _bombs; }
  const std::vector<Item*>& items() const { return _items; }
  const std::vector<Trap*>& traps() const { return _traps; }
  int score() const { return _score; }
  double totalTime() const { return _totalTime; }
  // Enemy touches and shot hits are tested in this update.
  bool checkBounds() const { return _checkBounds; }
  const std::string& music() const { return _music; }
  // Shot hits and bomb blasts look up enemies in a grid (on by default) or scan the whole list,
  // and dodging enemies look up shots in one; both give the same outcomes, the grids only sooner
  // in a crowded arena.
  bool broadphase() const { return _useBroadphase; }
  void setBroadphase(bool on) { _useBroadphase = on; }
  // Raised once with the score when the game ends; listeners may dispose the world.
  platform::Signal<int>& onGameOver() { return _onGameOver; }
  // The world ended its game itself (last life gone, time up), not the pause dialog.
  bool ended() const { return _ended; }

 protected:
  Item* _addItem(std::unique_ptr<Item> item);
  // Makes `entity` a child and appends it to `list`.
  template <class T, class Kind>
  Kind* _adopt(std::vector<T*>& list, std::unique_ptr<Kind> entity);
  // Whether the game is over (the signal has been raised) or the world disposed: an extension
  // of update() must then touch nothing.
  bool _gone() const { return _ended || !_initialized; }
  std::size_t _entities() const {
    return _enemis.size() + _ammos.size() + _bombs.size() + _items.size() + _traps.size();
  }

  std::string _music = "loop1";

 private:
  void _step(double passedTime);
  // One tick of the tween service's time: bursts, kill fades and fade-ins.
  void _tick(double seconds);
  bool _moveShip(double passedTime, const Stick& left, const Stick& right);
  bool _enemyPass(double passedTime);
  void _spawn(double passedTime);
  void _shotPass(double passedTime);
  bool _bombPass();
  bool _trapPass(double passedTime);
  void _itemPass();
  void _moveCamera();
  void _deathSequence();
  void _respawn();
  void _endGame();
  void _addScore(const Enemy& enemy);
  void _shotHits(objects::PlayerAmmo& shot);
  // Lists the shots' places into _shotXs and _shotYs.
  void _listShotPlaces();
  void _blast(const objects::Bomb& bomb);

  WorldServices& _services;
  platform::SoundChannel _musicChannel;
  bool _initialized = false;
  bool _started = false;
  bool _paused = false;
  bool _ended = false;
  double _totalTime = 0;
  double _shotTime = 0;
  int _score = 0;
  bool _exitUpdatePlayer = false;
  players::Player* _player = nullptr;
  std::vector<Enemy*> _enemis;
  std::vector<objects::PlayerAmmo*> _ammos;
  std::vector<objects::Bomb*> _bombs;
  std::vector<Item*> _items;
  std::vector<Trap*> _traps;
  double _currentBombsInterval = 0;
  double _currentBoostsInterval = 0;
  double _currentClockInterval = 0;
  double _currentWeaponsInterval = 0;
  double _currentFragmentsInterval = 0;
  double _currentMultiplierInterval = 0;
  bool _checkBounds = true;
  int _populateKind = 0;
  engine::Quad* _backgroundBlack = nullptr;
  engine::TiledImage* _backgroundWhite = nullptr;
  platform::Signal<int> _onGameOver;
  platform::Timers::Id _respawnTimer = 0;
  bool _useBroadphase = true;
  // Built at the first hit test of a shot pass, valid until the end of the bomb pass.
  Broadphase _grid;
  // The boxes of the enemies appended to the list after the grid's build, in list order.
  std::vector<engine::PlacedBox> _tailBoxes;
  static constexpr std::size_t tailRun = 4;
  std::vector<engine::PlacedBox> _tailRuns;  // per run of tailRun boxes, a box around them all
  std::vector<std::uint8_t> _marks;
  // Laid out at the first look for a shot in an enemy pass, dropped at its end.
  ShotGrid _shotGrid;
  bool _inEnemyPass = false;
  // The shots' places, in list order: for the shot grid in an enemy pass, then for the hit tests
  // of the shot pass.
  std::vector<double> _shotXs, _shotYs;
  ParticleSystem _bursts;
  struct Fade {
    Enemy* enemy;
    std::weak_ptr<void> life;
  };
  std::vector<Fade> _fades;    // kill fades
  std::vector<Fade> _fadeIns;  // the spawned enemies' fade-ins
  // Entities disposed during this update; they leave the display together at its end.
  GoneChildren _leaving;
};

}  // namespace zandrel::ombrisk::core
