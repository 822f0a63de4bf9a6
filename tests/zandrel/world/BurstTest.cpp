#include "WorldFixture.hpp"

#include "engine/Image.hpp"

using namespace world_test;

namespace {

// A target whose burst is its last child, once it dies.
class Bursting : public Target {
 public:
  using Target::Target;
  engine::Sprite* burst() const { return dynamic_cast<engine::Sprite*>(childAt(numChildren() - 1)); }
};

using Burst = WorldFixture<>;

TEST_F(Burst, EachParticleFliesOutAndFadesOverItsOwnTime) {
  start();
  auto* target = add<Bursting>(600, 200);
  // Per particle: heading, two spreads, duration. The first flies right for half a second, the
  // second down for a whole one; the rest take the fallback 0.5 of the script.
  scriptLooks({0, 0.5, 0.5, 0.5, 0.25, 0.5, 0.5, 1.0});
  target->kill(true);
  ASSERT_NE(target->burst(), nullptr);
  ASSERT_EQ(target->burst()->numChildren(), 25u);
  auto* right = target->burst()->childAt(0);
  auto* down = target->burst()->childAt(1);
  EXPECT_FLOAT_EQ(right->x(), 30);  // cos 0 x (10 + 40 x 0.5)
  EXPECT_NEAR(down->y(), 30, 1e-4);

  engine::juggler().advance(0.25);
  EXPECT_NEAR(right->x(), 30 + (250 - 30) * 0.5, 1e-3);
  EXPECT_NEAR(right->alpha(), 0.5, 1e-6);
  EXPECT_NEAR(down->y(), 30 + (250 - 30) * 0.25, 1e-3);
  EXPECT_NEAR(down->alpha(), 0.75, 1e-6);

  engine::juggler().advance(0.25);
  EXPECT_FLOAT_EQ(right->x(), 250);
  EXPECT_FLOAT_EQ(right->alpha(), 0);
  EXPECT_NEAR(down->alpha(), 0.5, 1e-6);

  engine::juggler().advance(0.5);
  EXPECT_NEAR(down->y(), 250, 1e-3);
  EXPECT_FLOAT_EQ(down->alpha(), 0);
  EXPECT_FALSE(engine::juggler().hasTweens(target->burst()));
}

}  // namespace
