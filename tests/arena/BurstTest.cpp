#include <deque>
#include <numbers>

#include "WorldFixture.hpp"
#include "engine/Painter.hpp"

using namespace world_test;

namespace {

using Burst = WorldFixture<>;
using View = zandrel::ombrisk::core::ParticleSystem::View;

std::vector<View> onlyBurst(zandrel::ombrisk::core::Mode& world, const Target& target) {
  auto bursts = world.bursts().burstsOf(target);
  EXPECT_EQ(bursts.size(), 1u);
  return bursts.empty() ? std::vector<View>{} : bursts[0];
}

TEST_F(Burst, EachParticleFliesOutAndFadesOverItsOwnTime) {
  start();
  auto* target = add<Target>(600, 200);
  // Per particle: heading, two spreads, duration. The first flies right for half a second, the
  // second down for a whole one; the rest take the fallback 0.5 of the script.
  scriptLooks({0, 0.5, 0.5, 0.5, 0.25, 0.5, 0.5, 1.0});
  target->kill(true);
  auto views = onlyBurst(*world, *target);
  ASSERT_EQ(views.size(), 25u);
  EXPECT_EQ(views[0].color, 0xFFFFFFu);
  EXPECT_FLOAT_EQ(views[0].x, 30);  // cos 0 x (10 + 40 x 0.5)
  EXPECT_NEAR(views[1].y, 30, 1e-4);
  EXPECT_NEAR(views[1].rotation, std::numbers::pi / 2, 1e-6);
  EXPECT_FLOAT_EQ(views[0].alpha, 1);

  wait(0.25);
  views = onlyBurst(*world, *target);
  EXPECT_NEAR(views[0].x, 30 + (250 - 30) * 0.5, 1e-3);
  EXPECT_NEAR(views[0].alpha, 0.5, 1e-6);
  EXPECT_NEAR(views[1].y, 30 + (250 - 30) * 0.25, 1e-3);
  EXPECT_NEAR(views[1].alpha, 0.75, 1e-6);

  wait(0.25);
  views = onlyBurst(*world, *target);
  EXPECT_FLOAT_EQ(views[0].x, 250);
  EXPECT_FLOAT_EQ(views[0].alpha, 0);
  EXPECT_NEAR(views[1].alpha, 0.5, 1e-6);

  wait(0.49);
  views = onlyBurst(*world, *target);
  EXPECT_NEAR(views[1].y, 250, 3);
  // Once its last particle has faded the burst is over and its record goes back to the pool.
  wait(0.02);
  EXPECT_TRUE(world->bursts().burstsOf(*target).empty());
  EXPECT_EQ(world->bursts().size(), 0u);
}

TEST_F(Burst, BurstsGoOnDuringAPauseAndVanishWithTheirEnemy) {
  start();
  auto* target = add<Target>(600, 200);
  target->kill(true);
  EXPECT_EQ(world->bursts().size(), 1u);
  world->setPaused(true);
  wait(0.1);
  EXPECT_GT(world->bursts().clock(), 0.09);
  world->setPaused(false);
  // The enemy is removed once its fade is over; its burst goes with it, finished or not.
  scriptLooks({}, 0.99);
  target->kill(false);
  wait(0.6);
  update();
  EXPECT_TRUE(world->enemies().empty());
  wait(0.01);
  EXPECT_EQ(world->bursts().size(), 0u);
}

TEST_F(Burst, KillsAllocateNoBurstOnceThePoolHasGrown) {
  start();
  std::vector<Target*> targets;
  for (int i = 0; i < 40; ++i) targets.push_back(add<Target>(100 + i, 200));
  for (auto* t : targets) t->kill(false);
  world->bursts().burstsOf(*targets[0]);  // lays every burst's particles out, as drawing does
  const std::size_t grown = world->bursts().capacity();
  EXPECT_GE(grown, 40u);
  wait(1.1);  // every burst is over
  EXPECT_EQ(world->bursts().size(), 0u);
  std::vector<Target*> next;
  for (int i = 0; i < 40; ++i) next.push_back(add<Target>(300 + i, 200));
  for (auto* t : next) t->kill(false);
  world->bursts().burstsOf(*next[0]);
  EXPECT_EQ(world->bursts().size(), 40u);
  EXPECT_EQ(world->bursts().capacity(), grown);
}

TEST_F(Burst, BurstsKeepTheirOwnParticlesWhenTheOnesBetweenThemEnd) {
  start();
  // Six bursts whose particles each have a heading of their own; the even bursts' particles
  // last 0.2 s, the odd ones' 0.9 s, so the even ones end between the odd ones.
  constexpr int bursts = 6, each = 25;
  std::deque<double> looks;
  for (int b = 0; b < bursts; ++b)
    for (int k = 0; k < each; ++k)
      looks.insert(looks.end(),
                   {double(b * each + k) / (bursts * each), 0.5, 0.5, b % 2 ? 0.9 : 0.2});
  scriptLooks(looks);
  std::vector<Target*> targets;
  for (int b = 0; b < bursts; ++b) targets.push_back(add<Target>(100 + 50 * b, 200));
  for (auto* t : targets) {
    t->activate();
    t->kill(true);
  }
  std::vector<std::vector<float>> headings;
  for (auto* t : targets) {
    std::vector<float> h;
    for (const View& v : onlyBurst(*world, *t)) h.push_back(v.rotation);
    headings.push_back(h);
  }
  wait(0.45);
  for (int b = 0; b < bursts; ++b) {
    auto left = world->bursts().burstsOf(*targets[std::size_t(b)]);
    if (b % 2 == 0) {
      EXPECT_TRUE(left.empty()) << "burst " << b;
      continue;
    }
    ASSERT_EQ(left.size(), 1u) << "burst " << b;
    ASSERT_EQ(left[0].size(), std::size_t(each));
    for (int k = 0; k < each; ++k) {
      EXPECT_FLOAT_EQ(left[0][std::size_t(k)].rotation, headings[std::size_t(b)][std::size_t(k)])
          << "burst " << b << ", particle " << k;
      EXPECT_NEAR(left[0][std::size_t(k)].alpha, 1 - 0.45 / 0.9, 1e-5);
    }
  }
}

TEST_F(Burst, EveryBurstIsDrawnInOneAdditiveBatch) {
  start();
  for (int i = 0; i < 30; ++i) {
    auto* target = add<Target>(100 + 20 * i, 200);
    target->activate();  // a burst dims with its enemy, which is invisible when it spawns
    target->kill(true);
  }
  update();
  // The scene draws nothing through a painter without a renderer but solid quads; the bursts
  // add 30 x 25 particles and one batch.
  engine::Painter plain(nullptr);
  plain.begin({});
  world->Sprite::render(plain, {}, 1);
  const int sceneCalls = plain.end(), sceneQuads = plain.quads();
  engine::Painter painter(nullptr);
  painter.begin({});
  world->render(painter, {}, 1);
  EXPECT_EQ(painter.end(), sceneCalls + 1);
  EXPECT_EQ(painter.quads(), sceneQuads + 30 * 25);
}

TEST_F(Burst, ACrowdsDeathSharesTheParticleBudgetAndEveryBurstKeepsOne) {
  using zandrel::ombrisk::core::ParticleSystem;
  start();
  // One burst in play has all its particles; a crowd dying at once shares what is left.
  auto* first = add<Target>(50, 50);
  first->activate();
  first->kill(true);
  update();
  ASSERT_EQ(world->bursts().burstsOf(*first).size(), 1u);  // drawn: laid out
  const std::size_t crowd = ParticleSystem::mostParticles / 10;
  std::vector<Target*> targets;
  for (std::size_t i = 0; i < crowd; ++i)
    targets.push_back(add<Target>(100 + double(i % 900), 300));
  for (auto* t : targets) {
    t->activate();
    t->kill(true);
  }
  update();
  engine::Painter painter(nullptr);
  painter.begin({});
  world->bursts().render(painter, {}, 1);
  painter.end();
  EXPECT_LE(std::size_t(painter.quads()), ParticleSystem::mostParticles);
  EXPECT_GE(std::size_t(painter.quads()), ParticleSystem::mostParticles - crowd);
  // The pool holds the particles, not room for 25 in every burst.
  EXPECT_LE(world->bursts().particleCapacity(), 2 * ParticleSystem::mostParticles);
  ASSERT_EQ(world->bursts().burstsOf(*first).size(), 1u);
  EXPECT_EQ(world->bursts().burstsOf(*first)[0].size(), 25u);
  for (auto* t : {targets.front(), targets.back()}) {
    auto bursts = world->bursts().burstsOf(*t);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_GE(bursts[0].size(), 1u);
    EXPECT_LT(bursts[0].size(), 25u);
  }
}

}  // namespace
