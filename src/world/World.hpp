#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "world/Broadphase.hpp"
#include "world/Events.hpp"
#include "world/Input.hpp"
#include "world/ModeConfig.hpp"
#include "world/Pools.hpp"
#include "world/Random.hpp"

namespace world {

// The arena of one game as plain data: the ship, its shots, the enemies, bombs, pickups and traps,
// the score, the lives and the countdown. One call steps it with the frame's input and returns
// what happened; nothing calls out of it.
//
//   World world(duzevivaz(), seed);
//   const Events& events = world.step(seconds, input);  // once per frame of the game
//
// The world counts its own time. Its clock (milliseconds from the game's start, or from
// `clockMs`) runs in every step, so that nothing outside the game (how long the app took to
// reach it) changes it; the respawn one second after a death comes by it, also while paused or
// in the background. The
// fade-ins, kill fades and blasts run in every step that is not in the background, paused or
// not; the play itself only in steps that are neither. Every draw that changes the game comes
// from the world's own source, seeded at construction.
class World {
 public:
  // The ship starts at the arena's centre with the mode's spare lives.
  World(ModeConfig config, std::uint64_t seed, double clockMs = 0);

  // One frame of the game; `seconds` is the frame's step. After the game is over, does nothing.
  const Events& step(double seconds, const Input& input);
  // What the last step did.
  const Events& events() const { return _events; }

  const ModeConfig& config() const { return _config; }
  // The settings as the play reads them (tests and benchmarks set up scenes with it).
  ModeConfig& settings() { return _config; }
  const Ship& ship() const { return _ship; }
  const EnemyPool& enemies() const { return _enemies; }
  const ShotPool& shots() const { return _shots; }
  const BombPool& bombs() const { return _bombs; }
  const PickupPool& pickups() const { return _pickups; }
  const TrapPool& traps() const { return _traps; }
  int score() const { return _score; }
  // Seconds of play: every step that ran the play, death delays included, pauses excluded.
  double totalTime() const { return _totalTime; }
  // The game is over (last life gone, or out of time).
  bool ended() const { return _ended; }
  // Enemy touches and shot hits are tested in the next step.
  bool checkBounds() const { return _checkBounds; }
  double clockMs() const { return _clockMs; }
  Random& random() { return _random; }

  // Shot hits look up shots in a grid as the enemies step (on by default) or scan the whole list,
  // and dodging enemies look up shots in one; both give the same outcomes, the grids only sooner
  // in a crowded arena.
  bool broadphase() const { return _useBroadphase; }
  void setBroadphase(bool on) { _useBroadphase = on; }

  // Brings things in as the play does (an enemy fades in and asks for its sound; a Lineary or a
  // Bouncy with no heading above 0 draws its own). Each returns the newcomer's id.
  Id addEnemy(Kind kind, double x, double y, double heading = -1);
  Id addShot(double x, double y, double heading);
  Id addBomb(double x, double y);
  Id addPickup(PickupKind kind, double x, double y);
  Id addTrap(const Trap& trap);
  // Changes a trap in place (a kind of trap moves, arms and disarms it).
  Trap* trap(Id id);

  // Bytes the pools hold, room to grow included.
  std::size_t poolBytes() const;

 private:
  void _tick(double seconds);
  void _update(double seconds, const Input& input);
  void _moveShip(double seconds, const Input& input);
  bool _enemyPass(double seconds);
  // The first shot in the list within ShotGrid::reach of (x, y), or -1.
  int _firstShotWithin(double x, double y);
  void _listShotPlaces();
  // The places the shots still flying after this update's shot pass will be at, in list order.
  void _listShotPlacesAfterFlight(double seconds);
  // A shot's coordinate after its flight in a step.
  static float _shotStep(float at, double towards, double seconds) {
    return float(at + towards * 1000 * seconds);
  }
  void _spawn(double seconds);
  void _shotPass(double seconds);
  void _shotHits(std::size_t shot);
  bool _bombPass();
  void _blast(std::size_t bomb);
  bool _trapPass();
  void _pickupPass();
  void _takePickup(std::size_t i);
  void _kill(std::size_t i, bool byPlayer);
  void _addScore(std::size_t enemy);
  void _killShip();
  void _deathSequence();
  void _respawn();
  void _endGame();
  void _gifts();

  ModeConfig _config;
  Random _random;
  Events _events;
  double _clockMs = 0;
  std::optional<double> _respawnAt;
  bool _ended = false;
  double _totalTime = 0;
  double _shotTime = 0;
  int _score = 0;
  Ship _ship;
  EnemyPool _enemies;
  ShotPool _shots;
  BombPool _bombs;
  PickupPool _pickups;
  TrapPool _traps;
  // The pickup timers: bombs, speed, time, guns, bursts, and the second speed timer.
  double _timers[6] = {};
  bool _checkBounds = true;
  int _populateKind = 0;
  std::size_t _currentGift = 0;
  bool _useBroadphase = true;
  // The shots' points in the shot pass of a check frame, laid out before the enemy pass, and the
  // enemies whose boxes hold them, noted as they step. Valid until the end of the shot pass.
  HitGrid _hits;
  std::vector<double> _nextShotXs, _nextShotYs;
  std::size_t _hitsFrom = 0;  // the list's length after the enemy pass
  std::size_t _hitsSize = 0;  // and at the hit tests: the enemies after it came from kills
  // The boxes of the enemies appended to the list during the hit tests, in list order.
  static constexpr std::size_t tailRun = 4;
  std::vector<PlacedBox> _tailBoxes;
  std::vector<PlacedBox> _tailRuns;  // per run of tailRun boxes, a box around them all
  // Laid out at the first look for a shot in an enemy pass, dropped at its end.
  ShotGrid _shotGrid;
  bool _inEnemyPass = false;
  std::vector<std::uint32_t> _gone;  // the enemies leaving in an enemy pass
  // The shots' places, in list order: for the shot grid in an enemy pass, then for the hit tests
  // of the shot pass.
  std::vector<double> _shotXs, _shotYs;
};

}  // namespace world
