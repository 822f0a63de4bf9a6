#pragma once

#include <cstdint>
#include <memory>

#include "arena/core/WorldServices.hpp"

namespace engine {
class Context;
}

namespace zandrel::ombrisk {

class Game;

// The running world's services as the game serves them: its assets and sound options, its
// record, the Playing screen's read-outs, the sticks (or the values a replay set for the next
// update), the host's viewport, and the random source of the game being played.
class GameWorldServices : public core::WorldServices {
 public:
  // `game` owns these services and outlives them; the tweens and timers are those of the
  // engine's context the game runs in (borrowed).
  GameWorldServices(Game& game, engine::Context& engine);
  ~GameWorldServices() override;

  // Starts the random source of a new game from `seed`.
  void seed(std::uint64_t seed);

  platform::Random& random() override;
  engine::Juggler& juggler() override;
  platform::Timers& timers() override;
  const engine::Texture* texture(const std::string& name) override;
  void playSound(const std::string& name) override;
  void rumble(float strength, int milliseconds) override;
  platform::SoundChannel playMusic(const std::string& name, float volume) override;
  void stop(const platform::SoundChannel& channel) override;
  void addToCounter(const std::string& key) override;
  double totalPoints() override;
  core::Stick leftStick() override;
  core::Stick rightStick() override;
  engine::Rect viewport() override;
  void showScore(int score) override;
  void showLifes(int lifes) override;
  void showTime(double seconds) override;
  void setLifesDisplayed(bool displayed) override;
  void setTimeDisplayed(bool displayed) override;

 private:
  Game& _game;
  engine::Context& _engine;
  std::unique_ptr<platform::Random> _random;
};

}  // namespace zandrel::ombrisk
