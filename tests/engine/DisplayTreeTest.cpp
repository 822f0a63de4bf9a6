#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Context.hpp"
#include "engine/Image.hpp"
#include "engine/Sprite.hpp"
#include "engine/Stage.hpp"

TEST(DisplayObject, KeepsRotationInTheHalfOpenCircle) {
  engine::Quad q(10, 10);
  const float pi = 3.14159265f;
  struct Case {
    float in, out;
  } cases[] = {{0, 0},
               {pi, pi},
               {-pi, pi},
               {3 * pi / 2, -pi / 2},
               {-3 * pi / 2, pi / 2},
               {7 * pi / 2, -pi / 2}};
  for (const Case& c : cases) {
    q.setRotation(c.in);
    EXPECT_NEAR(q.rotation(), c.out, 1e-4) << c.in;
  }
}

TEST(DisplayObject, WidthAndHeightScaleALeaf) {
  engine::Quad q(50, 20);
  q.setWidth(100);
  q.setHeight(10);
  EXPECT_FLOAT_EQ(q.scaleX(), 2);
  EXPECT_FLOAT_EQ(q.scaleY(), 0.5f);
  EXPECT_FLOAT_EQ(q.width(), 100);
}

TEST(Sprite, BoundsCoverTheChildrenInTheParentSpace) {
  engine::Sprite root;
  auto* s = root.addChild(std::make_unique<engine::Sprite>());
  auto* img = s->addChild(std::make_unique<engine::Quad>(52, 83));
  img->setPosition(-26, -41.5f);
  s->setPosition(100, 100);
  s->setScale(0.5f);
  engine::Rect b = s->bounds();
  EXPECT_FLOAT_EQ(b.x, 87);
  EXPECT_FLOAT_EQ(b.y, 79.25f);
  EXPECT_FLOAT_EQ(b.width, 26);
  EXPECT_FLOAT_EQ(s->width(), 26);
  // A quarter turn swaps the extents.
  s->setScale(1);
  s->setRotation(3.14159265f / 2);
  EXPECT_NEAR(s->width(), 83, 1e-3);
}

TEST(Sprite, OrdersAndRemovesChildren) {
  engine::Stage stage;
  auto& root = *stage.addChild(std::make_unique<engine::Sprite>());
  auto* a = root.addChild(std::make_unique<engine::Quad>(1, 1));
  auto* b = root.addChild(std::make_unique<engine::Quad>(1, 1));
  auto* c = root.addChildAt(std::make_unique<engine::Quad>(1, 1), 0);
  EXPECT_EQ(root.childAt(0), c);
  EXPECT_EQ(root.childIndex(b), 2);
  std::weak_ptr<void> life = a->lifetime();
  root.removeChild(a, true);
  EXPECT_TRUE(life.expired());                        // disposed at once
  EXPECT_EQ(stage.context()->pendingReleases(), 1u);  // freed at the end of the frame
  stage.context()->flushReleases();
  EXPECT_EQ(stage.context()->pendingReleases(), 0u);
  EXPECT_EQ(root.numChildren(), 2u);
  auto kept = root.removeChild(b, false);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->disposed());
  EXPECT_EQ(kept->parent(), nullptr);
}

namespace {
// A node whose dispose runs a piece of code first, as a screen closing its alert does.
class Hooked : public engine::Quad {
 public:
  Hooked() : engine::Quad(1, 1) {}
  std::function<void()> onDispose;
  void dispose() override {
    if (auto hook = std::exchange(onDispose, nullptr)) hook();
    engine::Quad::dispose();
  }
};
}  // namespace

TEST(Sprite, DisposeCopesWithChildrenThatChangeTheListOnTheWay) {
  // The first child takes the second one away and frees it at once, moves the third to another
  // sprite and adds a fourth: the freed one is never touched (ASan), the moved one and the newcomer
  // stay undisposed, the last original is disposed.
  engine::Sprite root, elsewhere;
  auto* first = root.addChild(std::make_unique<Hooked>());
  auto* freed = root.addChild(std::make_unique<Hooked>());
  auto* moved = root.addChild(std::make_unique<Hooked>());
  auto* last = root.addChild(std::make_unique<Hooked>());
  engine::DisplayObject* added = nullptr;
  first->onDispose = [&] {
    root.removeChild(freed, false).reset();
    elsewhere.addChild(root.removeChild(moved, false));
    added = root.addChildAt(std::make_unique<engine::Quad>(1, 1), 0);
  };
  root.dispose();
  EXPECT_TRUE(first->disposed());
  EXPECT_FALSE(moved->disposed());
  EXPECT_EQ(moved->parent(), &elsewhere);
  EXPECT_TRUE(last->disposed());
  ASSERT_NE(added, nullptr);
  EXPECT_FALSE(added->disposed());

  // Many children (copied on the heap), each taking itself off on its way out.
  engine::Stage stage;
  auto& crowd = *stage.addChild(std::make_unique<engine::Sprite>());
  std::vector<std::weak_ptr<void>> lives;
  for (int i = 0; i < 12; ++i) {
    auto* child = crowd.addChild(std::make_unique<Hooked>());
    child->onDispose = [&crowd, child] {
      engine::releaseLater(crowd, crowd.removeChild(child, false));
    };
    lives.push_back(child->lifetime());
  }
  crowd.dispose();
  EXPECT_EQ(crowd.numChildren(), 0u);
  for (const auto& life : lives) EXPECT_TRUE(life.expired());
  EXPECT_EQ(stage.context()->pendingReleases(), 12u);
  stage.context()->flushReleases();
}
