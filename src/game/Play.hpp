#pragma once

#include <cstdint>
#include <string>

#include "platform/Audio.hpp"
#include "platform/Signal.hpp"
#include "world/World.hpp"

namespace zandrel::ombrisk {

class Game;
namespace view {
class Flourishes;
class WorldView;
}  // namespace view

// One game in play: its world, the view that shows it, its music, and what the world's events
// become (sounds, rumble, record counters, the HUD's read-outs, bursts, the camera). The
// arena makes one at launch and drops it at the game's end.
class Play {
 public:
  // Starts the mode's music and sets up the HUD. `view` is the node showing the world, owned by
  // the game root's display tree; `game` outlives the play.
  Play(Game& game, world::ModeConfig config, std::uint64_t seed, const std::string& music);
  ~Play();

  world::World& world() { return _world; }
  const world::World& world() const { return _world; }
  void setView(view::WorldView* view) { _view = view; }
  view::WorldView* view() const { return _view; }
  // What shows the game's events over the view (a death, a blast, pickups and gifts).
  void setFlourishes(view::Flourishes* flourishes) { _flourishes = flourishes; }

  bool paused() const { return _paused; }
  void setPaused(bool paused) { _paused = paused; }
  // The game ended: by the world itself (last life, time up), or from the pause dialog with 0.
  bool over() const { return _over; }

  // One frame of the game: steps the world with `input` and carries out what happened. Raises
  // onGameOver when the world's game ended in it.
  void step(double seconds, const world::Input& input);
  // Stops the mode's music (the game is over; the menu's may already play).
  void stopMusic();
  // Ends the game without a result (the pause dialog's quit): onGameOver with 0.
  void quit();
  // Ends the game now with its score, as if the world had ended it (a tour of the screens).
  void endNow();

  // Raised once with the score when the game ends; listeners may end the play.
  platform::Signal<int>& onGameOver() { return _onGameOver; }

 private:
  void apply(const world::Events& events);
  void end(int score);

  Game& _game;
  world::World _world;
  view::WorldView* _view = nullptr;
  view::Flourishes* _flourishes = nullptr;
  platform::SoundChannel _music;
  bool _paused = false;
  bool _over = false;
  platform::Signal<int> _onGameOver;
};

}  // namespace zandrel::ombrisk
