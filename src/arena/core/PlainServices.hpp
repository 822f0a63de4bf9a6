#pragma once

#include <map>
#include <memory>
#include <string>

#include "arena/core/WorldServices.hpp"
#include "engine/Juggler.hpp"
#include "platform/Random.hpp"
#include "platform/Timers.hpp"

namespace zandrel::ombrisk::core {

// The services of a world that runs on its own (tests, benchmarks): no texture, no sound, its
// own tweens and timers, a random source of the caller's choice, and what the world reports
// (counters, HUD) kept in plain fields to be read back. The sticks and the viewport are fields
// the caller sets.
class PlainServices : public WorldServices {
 public:
  // Without a source, a system-seeded one.
  explicit PlainServices(std::unique_ptr<platform::Random> random = nullptr);

  // Installs the game's random source (nullptr: a fresh system-seeded one); returns the old one.
  std::unique_ptr<platform::Random> setRandom(std::unique_ptr<platform::Random> random);

  platform::Random& random() override { return *_random; }
  engine::Juggler& juggler() override { return _juggler; }
  platform::Timers& timers() override { return _timers; }
  const engine::Texture* texture(const std::string&) override { return nullptr; }
  void playSound(const std::string&) override {}
  void rumble(float, int) override {}
  platform::SoundChannel playMusic(const std::string&, float) override { return {}; }
  void stop(const platform::SoundChannel&) override {}
  void addToCounter(const std::string& key) override { ++counters[key]; }
  double totalPoints() override { return points; }
  Stick leftStick() override { return left; }
  Stick rightStick() override { return right; }
  engine::Rect viewport() override { return view; }
  void showScore(int value) override { score = value; }
  void showLifes(int value) override { lifes = value; }
  void showTime(double seconds) override { time = seconds; }
  void setLifesDisplayed(bool displayed) override { lifesDisplayed = displayed; }
  void setTimeDisplayed(bool displayed) override { timeDisplayed = displayed; }

  Stick left, right;
  engine::Rect view;
  double points = 0;
  std::map<std::string, long long> counters;
  int score = 0;
  int lifes = 0;
  double time = 0;
  bool lifesDisplayed = true;
  bool timeDisplayed = true;

 private:
  std::unique_ptr<platform::Random> _random;
  engine::Juggler _juggler;
  platform::Timers _timers;
};

}  // namespace zandrel::ombrisk::core
