#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <numbers>

#include "engine/Painter.hpp"
#include "game/view/KillBursts.hpp"
#include "platform/Random.hpp"
#include "world/World.hpp"

using zandrel::ombrisk::view::KillBursts;

namespace {

// A world whose enemies get killed, and the bursts the view keeps for them, stepped together as
// the game steps them.
struct Scene {
  world::World world{world::ModeConfig{}, 1};
  KillBursts bursts;

  void looks(std::deque<double> values, double fallback = 0.5) {
    bursts.setLooks(std::make_unique<platform::ScriptedRandom>(std::move(values), fallback));
  }
  world::Id killAt(double x, double y) {
    const world::Id id = world.addEnemy(world::Kind::Staty, x, y);
    world.addShot(x, y, 0);
    if (!world.checkBounds()) step(0);
    step(0);
    return id;
  }
  void step(double seconds, bool paused = false) {
    world::Input input;
    input.paused = paused;
    const world::Events& events = world.step(seconds, input);
    bursts.advance(seconds, world.enemies());
    for (const auto& b : events.bursts)
      bursts.launch(b.enemy, world::rulesOf(b.kind).color, b.particles);
  }
  std::vector<KillBursts::View> only(world::Id id) {
    auto all = bursts.burstsOf(id, world.enemies());
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? std::vector<KillBursts::View>{} : all[0];
  }
};

}  // namespace

TEST(KillBursts, EachParticleFliesOutAndFadesOverItsOwnTime) {
  Scene s;
  // Per particle: heading, two spreads, duration. The first flies right for half a second, the
  // second down for a whole one; the rest take the fallback 0.5 of the script.
  s.looks({0, 0.5, 0.5, 0.5, 0.25, 0.5, 0.5, 1.0});
  const world::Id staty = s.killAt(600, 200);
  auto views = s.only(staty);
  ASSERT_EQ(views.size(), 25u);
  EXPECT_EQ(views[0].color, 0xFF1467u);
  EXPECT_FLOAT_EQ(views[0].x, 30);  // cos 0 x (10 + 40 x 0.5)
  EXPECT_NEAR(views[1].y, 30, 1e-4);
  EXPECT_NEAR(views[1].rotation, std::numbers::pi / 2, 1e-6);
  EXPECT_FLOAT_EQ(views[0].alpha, 1);
  // Paused, the bursts go on.
  s.step(0.25, true);
  views = s.only(staty);
  EXPECT_NEAR(views[0].x, 30 + (250 - 30) * 0.5, 1e-3);
  EXPECT_NEAR(views[0].alpha, 0.5, 1e-6);
  EXPECT_NEAR(views[1].alpha, 0.75, 1e-6);
  // The enemy leaves once its kill fade is over, and its burst with it, finished or not.
  s.step(0.3, true);
  s.step(0, false);
  EXPECT_EQ(s.world.enemies().size(), 0u);
  EXPECT_EQ(s.bursts.size(s.world.enemies()), 0u);
}

TEST(KillBursts, ACrowdsDeathSharesTheParticleBudgetAndEveryBurstKeepsOne) {
  Scene s;
  const world::Id first = s.killAt(50, 50);
  ASSERT_EQ(s.only(first).size(), 25u);  // looked at: laid out
  // The ship's death kills the whole crowd at once.
  const std::size_t crowd = KillBursts::mostParticles / 10;
  for (std::size_t i = 0; i < crowd; ++i)
    s.world.addEnemy(world::Kind::Staty, 100 + double(i % 900), 300);
  s.world.addEnemy(world::Kind::Staty, s.world.ship().x, s.world.ship().y);
  s.step(1, true);  // every fade-in ends
  while (s.world.step(0, world::Input{}).deaths == 0) {
  }
  for (const auto& b : s.world.events().bursts)
    s.bursts.launch(b.enemy, world::rulesOf(b.kind).color, b.particles);
  engine::Painter painter(nullptr);
  painter.begin({});
  s.bursts.render(painter, {}, 1, s.world.enemies());
  painter.end();
  EXPECT_LE(std::size_t(painter.quads()), KillBursts::mostParticles);
  EXPECT_GE(std::size_t(painter.quads()), KillBursts::mostParticles - crowd);
  EXPECT_LE(s.bursts.particleCapacity(), 2 * KillBursts::mostParticles);
}
