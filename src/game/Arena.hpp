#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Signal.hpp"
#include "world/Input.hpp"
#include "world/ModeConfig.hpp"

namespace ui {
class Joystick;
}

namespace zandrel::ombrisk {

class Game;
class Play;
struct GameContext;
struct ModeEntry;
namespace view {
class Flourishes;
class WorldView;
}  // namespace view

// Where the games are played, one after another: the game in play, the nodes of the game
// root's tree that show it (the world's view and its flourishes, under the screens) and the two
// sticks that drive it (over them), and the seeds that make each game.
class Arena {
 public:
  // `game` is the root the nodes join; it and its context outlive the arena.
  Arena(Game& game, const GameContext& context);
  ~Arena();

  // Starts a game of `entry` with the rules `config`, drawing from a seed of its own.
  void start(const ModeEntry& entry, world::ModeConfig config);
  // Ends the game in play: its nodes go, its music stops. It may be inside its own step, so it
  // is freed at the end of the frame; a late game over of it is ignored.
  void end();

  // One frame: the world steps with the sticks' input (which a replay's hook may change) and
  // the time it took is kept. An error in it is logged, and the frame goes on.
  void frame(double seconds);
  // A frame spent in the background: only the world's clock runs, and a pending respawn (or
  // the end of the game after the last life) still comes.
  void backgroundFrame(double seconds);
  // The input of the world's next step as the sticks and the pause give it.
  world::Input input() const;

  // The game in play, or nullptr.
  Play* play() const { return _play.get(); }
  bool paused() const;
  // Raised with the score when the game in play ends.
  platform::Signal<int>& onGameOver() { return _onGameOver; }

  ui::Joystick* joystickL() const { return _joystickL; }
  ui::Joystick* joystickR() const { return _joystickR; }
  // What shows the game's events over its world (a death, a blast, pickups, gifts).
  view::Flourishes* flourishes() const { return _flourishes; }
  // The seed of the running (or last) game's random source.
  std::uint64_t gameSeed() const { return _gameSeed; }
  // How long the world's update of the last frame took, or -1 when no world update ran.
  double lastWorldUpdateMs() const { return _lastWorldUpdateMs; }

 private:
  void placeSticks(ui::Joystick& left, ui::Joystick& right) const;
  void addSticks();

  Game& _game;
  const GameContext& _context;
  std::unique_ptr<Play> _play;
  // A play whose game has ended in this frame, kept until the frame is over: its game-over
  // listeners may still read it.
  std::unique_ptr<Play> _endedPlay;
  view::WorldView* _view = nullptr;
  view::Flourishes* _flourishes = nullptr;
  ui::Joystick* _joystickL = nullptr;
  ui::Joystick* _joystickR = nullptr;
  double _lastWorldUpdateMs = -1;
  std::uint64_t _gameSeed = 0;
  std::optional<std::uint64_t> _nextSeed;
  // Bumped whenever a game ends, so that a late game over of an old one is ignored.
  unsigned _token = 0;
  platform::Signal<int> _onGameOver;
  platform::Connection _playOver;
};

}  // namespace zandrel::ombrisk
