#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Sprite.hpp"
#include "platform/Random.hpp"
#include "world/Events.hpp"

namespace engine {
class TextField;
}
namespace world {
class World;
}

namespace zandrel::ombrisk::view {

class WorldView;

// What a game shows of its events beyond the pools: the ship bursting in its own colour and a
// short white flash of the arena when it is destroyed, the camera's shake at a death (weaker at
// a blast), and a word rising over each pickup taken and each weapon given. It stands above the
// world view on the stage and draws in the view's space; the shake moves the world view alone,
// never the HUD or the sticks. Its looks draw from a source of their own, and nothing in it
// reaches back into the world.
class Flourishes : public engine::Sprite {
 public:
  static constexpr int shipParticles = 48;
  static constexpr double burstSeconds = 0.9;
  static constexpr double flashSeconds = 0.3;
  static constexpr float flashAlpha = 0.55f;
  static constexpr double wordSeconds = 1.2;
  // The shake's strength in points at its start, and how long it takes to die away.
  static constexpr float deathShake = 14, blastShake = 6;
  static constexpr double deathShakeSeconds = 0.45, blastShakeSeconds = 0.3;

  // `view` is borrowed and outlives this node; `word` looks a text up by language key; `shake`
  // is the player's option; `shipColor` is the ship's own (0xRRGGBB).
  Flourishes(WorldView& view, std::function<std::string(std::string_view)> word, bool shake,
             unsigned shipColor);

  // After each step of the world.
  void apply(const world::Events& events, const world::World& world);
  // The looks' own time, with the world's fades.
  void advance(double seconds);
  void render(engine::Painter& painter, const engine::Matrix& m, float alpha) override;

  // What is showing now, for tests and the contact sheet.
  std::size_t particles() const { return _particles.size(); }
  float flash() const;
  engine::Point shakeOffset() const;
  std::vector<std::string> words() const;

 private:
  struct Particle {
    float x, y, dx, dy, rotation, duration, age;
  };
  struct Word {
    engine::TextField* text;
    float x, y;  // on the stage, where it started
    double age;
  };
  void burst(float x, float y);
  void say(const std::string& text, float worldX, float worldY, unsigned color);
  void shake(float strength, double seconds);

  WorldView& _view;
  std::function<std::string(std::string_view)> _word;
  bool _shakes;
  unsigned _shipColor;
  std::unique_ptr<platform::Random> _looks;
  std::vector<Particle> _particles;
  std::vector<Word> _words;
  double _flashAge = flashSeconds;
  float _shakeStrength = 0;
  double _shakeSeconds = 0, _shakeAge = 0;
};

// The ship's colour for its look (the accent of its tier).
unsigned shipColor(int level);

}  // namespace zandrel::ombrisk::view
