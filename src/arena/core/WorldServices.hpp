#pragma once

#include <string>

#include "engine/Geometry.hpp"
#include "platform/Audio.hpp"

namespace engine {
class Juggler;
class Texture;
}  // namespace engine
namespace platform {
class Random;
class Timers;
}  // namespace platform

namespace zandrel::ombrisk::core {

// A stick's deflection, each component in [-1, 1].
struct Stick {
  double x = 0;
  double y = 0;
};

// Everything a world and its entities need from outside the arena. The world is given one at
// construction and hands it to every entity it makes; it must outlive the world and all of them.
// The game serves it from its assets, record, options, HUD and sticks; a world on its own gets
// PlainServices, which shows, plays and keeps nothing but what a test reads back.
class WorldServices {
 public:
  virtual ~WorldServices() = default;

  // The game's random source: every draw that changes the game comes from here, in the order
  // the rules make them. Looks (bursts) draw from a source of their own.
  virtual platform::Random& random() = 0;
  // The tweens and delayed calls the world's animations run on.
  virtual engine::Juggler& juggler() = 0;
  // One-shot timers in milliseconds of the app's clock (the respawn).
  virtual platform::Timers& timers() = 0;

  // The texture of that name, or nullptr when there is none.
  virtual const engine::Texture* texture(const std::string& name) = 0;
  // Plays a sound once at full volume, only while the "sounds" option is on.
  virtual void playSound(const std::string& name) = 0;
  // A short shake of the player's pads, only while the "sounds" option is on.
  virtual void rumble(float strength, int milliseconds) = 0;
  // Plays the music looped without end at `volume`, only while the "music" option is on; an
  // invalid channel otherwise.
  virtual platform::SoundChannel playMusic(const std::string& name, float volume) = 0;
  // Stops only that playback; an invalid channel is ignored.
  virtual void stop(const platform::SoundChannel& channel) = 0;

  // Adds one to an integer record counter (a missing key counts as 0).
  virtual void addToCounter(const std::string& key) = 0;
  // The lifetime total of points in the record, 0 when there is none; it picks the ship's look.
  virtual double totalPoints() = 0;

  // The sticks as the next update reads them.
  virtual Stick leftStick() = 0;
  virtual Stick rightStick() = 0;
  // The part of the stage the arena is seen through, in stage points.
  virtual engine::Rect viewport() = 0;

  // The HUD's read-outs; skipped while the HUD is not showing.
  virtual void showScore(int score) = 0;
  virtual void showLifes(int lifes) = 0;
  virtual void showTime(double seconds) = 0;
  virtual void setLifesDisplayed(bool displayed) = 0;
  virtual void setTimeDisplayed(bool displayed) = 0;
};

}  // namespace zandrel::ombrisk::core
