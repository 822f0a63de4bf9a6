#include "game/Play.hpp"

#include "game/Game.hpp"
#include "game/Record.hpp"
#include "game/screens/Playing.hpp"
#include "game/view/Flourishes.hpp"
#include "game/view/WorldView.hpp"
#include "platform/App.hpp"
#include "platform/Log.hpp"
#include "ui/ScreenNavigator.hpp"

namespace zandrel::ombrisk {

namespace {

// By world::Sound.
constexpr const char* soundNames[] = {
    "staty",  "followy", "lineary", "rapidy", "smarty", "splitty-particle",
    "impact", "bomb",    "item",    "shot",   "death",  "gift"};
// The record's kill counters, by world::Kind; fragments keep none.
constexpr const char* killCounters[world::kindCount] = {
    "statys", "followys", "linearys", "rapidys", "splittys", "bouncys", "smartys", nullptr};

// The read-outs are reached only while their screen is showing.
screens::Playing* hud(Game& game) {
  if (game.navigator().activeScreenID() != screens::Playing::ID) return nullptr;
  return dynamic_cast<screens::Playing*>(game.navigator().activeScreen());
}

}  // namespace

Play::Play(Game& game, world::ModeConfig config, std::uint64_t seed, const std::string& music)
    : _game(game), _world(std::move(config), seed) {
  // A wave of spawns is heard as one cue of its kind, not as a wall of copies.
  for (std::size_t s = 0; s < std::size_t(world::Sound::Impact); ++s)
    _game.assetsManager().setVoices(soundNames[s], 1);
  _music = _game.music().playGameMusic(music);
  if (screens::Playing* playing = hud(_game)) {
    if (_world.config().playerLives == 0) playing->setLifesDisplayed(false);
    playing->setLifes(_world.ship().lives);
    playing->setTimeDisplayed(_world.config().time > 0);
  }
}

Play::~Play() {
  stopMusic();
}

void Play::stopMusic() {
  _game.music().stop(_music);
}

void Play::step(double seconds, const world::Input& input) {
  if (_over) return;
  world::Input in = input;
  in.paused = in.paused || _paused;
  const world::Events& events = _world.step(seconds, in);
  // The bursts run with the fades; those launched in this step start from its end.
  if (_view && !in.background) _view->advance(seconds);
  if (_flourishes && !in.background) _flourishes->advance(seconds);
  apply(events);
  if (events.gameOver) end(_world.score());
}

void Play::apply(const world::Events& events) {
  if (_view) _view->apply(events);
  if (_flourishes) _flourishes->apply(events, _world);
  Record& record = _game.keeper().record();
  for (std::size_t k = 0; k < world::kindCount; ++k) {
    if (events.kills[k] > 0 && killCounters[k]) record.add(killCounters[k], events.kills[k]);
  }
  if (events.deaths > 0) record.add("deaths", events.deaths);
  // The debug lines of the log: a bomb made, then put in the arena.
  for (int i = 0; i < events.bombsPlaced; ++i) {
    platform::log("BOMB CREATED");
    platform::log("BOMB ADDED");
  }

  const bool sounds = _game.keeper().option("sounds");
  if (sounds) {
    for (world::Sound sound : events.sounds) {
      if (sound != world::Sound::None)
        _game.assetsManager().playSound(soundNames[std::size_t(sound)], 0, 1);
    }
    if (platform::App* app = _game.app()) {
      if (!events.blasts.empty()) app->rumble(0.8f, 250);
      if (events.shipHit) app->rumble(1.0f, 400);
    }
  }

  if (screens::Playing* playing = hud(_game)) {
    if (events.countdown) playing->setTime(_world.config().time);
    if (events.points > 0) playing->setScore(_world.score());
    if (events.respawned) playing->setLifes(_world.ship().lives);
  }
}

void Play::quit() {
  end(0);
}

void Play::endNow() {
  end(_world.score());
}

void Play::end(int score) {
  // A game ends once; the listeners may end the play itself, so nothing follows.
  if (_over) return;
  _over = true;
  _onGameOver.emit(score);
}

}  // namespace zandrel::ombrisk
