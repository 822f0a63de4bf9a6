#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "arena/core/Enemy.hpp"
#include "arena/core/Mode.hpp"
#include "arena/core/PlainServices.hpp"
#include "arena/players/Player.hpp"
#include "engine/Context.hpp"
#include "engine/DisplayObject.hpp"
#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "platform/Random.hpp"
#include "platform/Timers.hpp"

namespace world_test {

using zandrel::ombrisk::core::Enemy;
using zandrel::ombrisk::core::Mode;
using zandrel::ombrisk::core::PlainServices;
using zandrel::ombrisk::core::Stick;
using zandrel::ombrisk::core::WorldServices;

// An enemy that stands still, with a box of the given size centred on it.
class Target : public Enemy {
 public:
  Target(WorldServices& services, double x, double y, float w = 60, float h = 60, int score = 1)
      : Enemy(services, x, y) {
    _spawn({-w / 2, -h / 2, w, h}, score, "", 0, 0, "");
  }
  void activate() { _start(); }
  void update(Mode&, double) override { ++updates; }
  void kill(bool byPlayer) override {
    _beginKill(0xFFFFFF);
    byPlayer ? ++playerKills : ++otherKills;
  }
  void flag() { _disposeOnUpdate = true; }
  int updates = 0, playerKills = 0, otherKills = 0;
};

// Drives one world frame by frame as the app does: due timers, tweens, the world's update,
// then the releases of the frame. The world runs on plain services whose sticks and random
// source the test holds.
template <class World = Mode>
class WorldFixture : public testing::Test {
 protected:
  void SetUp() override {
    script({});
    services.left = services.right = {};
    root = std::make_unique<engine::Stage>();
    world = root->addChild(std::make_unique<World>(services));
  }
  void TearDown() override { root.reset(); }

  platform::ScriptedRandom& script(std::deque<double> values, double fallback = 0.5) {
    auto source = std::make_unique<platform::ScriptedRandom>(std::move(values), fallback);
    auto* raw = source.get();
    services.setRandom(std::move(source));
    return *raw;
  }

  // Scripts the draws of looks (kill bursts), which the game's own draws never see.
  platform::ScriptedRandom& scriptLooks(std::deque<double> values, double fallback = 0.5) {
    auto source = std::make_unique<platform::ScriptedRandom>(std::move(values), fallback);
    auto* raw = source.get();
    world->bursts().setLooks(std::move(source));
    return *raw;
  }

  // Starts the world as the game root does, tearing it down at game over.
  void start() {
    world->initialize();
    world->setScale(0.8f);
    world->start();
    hooks.push_back(world->onGameOver().connect([this](int score) {
      ++gameOvers;
      finalScore = score;
      root->removeChild(world, true);
      world = nullptr;
    }));
  }

  // One app frame of `seconds`: timers, tweens, the update, the releases.
  void frame(double seconds = 1.0 / 60) {
    now += seconds * 1000;
    services.timers().fireDue(now);
    services.juggler().advance(seconds);
    if (world) world->update(seconds);
    root->context()->flushReleases();
  }
  // Only the world's update (no time passes for tweens and timers).
  void update(double seconds = 1.0 / 60) {
    if (world) world->update(seconds);
  }
  // Lets real time pass without a world update (a pause, say).
  void wait(double seconds) {
    now += seconds * 1000;
    services.timers().fireDue(now);
    services.juggler().advance(seconds);
    root->context()->flushReleases();
  }

  template <class T = Target, class... Args>
  T* add(Args&&... args) {
    return static_cast<T*>(
        world->addEnemy(std::make_unique<T>(services, std::forward<Args>(args)...)));
  }
  zandrel::ombrisk::players::Player& ship() { return *world->player(); }

  // Declared first: it outlives the world and everything the world made.
  PlainServices services;
  std::unique_ptr<engine::Sprite> root;
  World* world = nullptr;
  double now = services.timers().now();
  int gameOvers = 0;
  std::vector<platform::Connection> hooks;
  int finalScore = -1;
};

}  // namespace world_test
