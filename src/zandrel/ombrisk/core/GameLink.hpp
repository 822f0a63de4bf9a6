#pragma once

#include <string>

#include "platform/Audio.hpp"

namespace engine {
class Texture;
}

// What the world and its entities need of the game root. Every call is harmless while no game
// root exists (no texture, no sound, nothing recorded), so the rules can run on their own.
namespace zandrel::ombrisk::core::link {

// The texture of that name, or nullptr without a game root.
const engine::Texture* texture(const std::string& name);
// Plays a sound once at full volume, only while the "sounds" option is on.
void playSound(const std::string& name);
// A short shake of the player's pads, only while the "sounds" option is on.
void rumble(float strength, int milliseconds);
// Plays the music looped without end at `volume`, only while the "music" option is on.
platform::SoundChannel playMusic(const std::string& name, float volume);
void stop(const platform::SoundChannel& channel);
bool option(const std::string& key);
// Adds one to an integer record counter (a missing key counts as 0).
void addToCounter(const std::string& key);
long long counter(const std::string& key);

// A stick's deflection, each component in [-1, 1].
struct Stick {
  double x = 0;
  double y = 0;
};
Stick leftStick();
Stick rightStick();

// Writes to the in-game HUD; each is skipped unless the Playing screen is the active screen.
void showScore(int score);
void showLifes(int lifes);
void showTime(double seconds);
void setLifesDisplayed(bool displayed);
void setTimeDisplayed(bool displayed);

}  // namespace zandrel::ombrisk::core::link
