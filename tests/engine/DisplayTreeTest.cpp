#include <gtest/gtest.h>

#include <array>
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

TEST(DisplayObject, ALifetimeAskedForAtAnyTimeExpiresWithTheNode) {
  engine::Quad watched(1, 1), unwatched(1, 1);
  std::weak_ptr<void> first = watched.lifetime(), second = watched.lifetime();
  EXPECT_FALSE(first.expired());
  EXPECT_FALSE(first.owner_before(second) || second.owner_before(first));  // one token
  watched.dispose();
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(watched.lifetime().expired());  // asked for again, still over
  unwatched.dispose();                        // never asked for: disposed all the same
  EXPECT_TRUE(unwatched.disposed());
  EXPECT_TRUE(unwatched.lifetime().expired());
  std::weak_ptr<void> destroyed;
  {
    engine::Quad q(1, 1);
    destroyed = q.lifetime();
  }
  EXPECT_TRUE(destroyed.expired());
}

TEST(Sprite, ChildrenKeepTheirOrderAsTheListGrows) {
  // Inserted at the front, in the middle and at the end while the list grows; taken out
  // anywhere; the sprite's end frees what is left in order.
  std::vector<int> freed;
  struct Numbered : engine::Quad {
    Numbered(std::vector<int>& freed, int n) : Quad(1, 1), freed(freed), n(n) {}
    ~Numbered() override { freed.push_back(n); }
    std::vector<int>& freed;
    int n;
  };
  std::vector<int> expected;
  {
    engine::Sprite root;
    auto at = [&](std::size_t index, int n) {
      root.addChildAt(std::make_unique<Numbered>(freed, n), index);
      expected.insert(expected.begin() + std::ptrdiff_t(std::min(index, expected.size())), n);
    };
    auto order = [&root] {
      std::vector<int> out;
      for (std::size_t k = 0; k < root.numChildren(); ++k)
        out.push_back(static_cast<Numbered*>(root.childAt(k))->n);
      return out;
    };
    at(0, 1);
    EXPECT_EQ(order(), expected);
    for (int n = 2; n <= 20; ++n) at(n % 3 == 0 ? 0 : n % 3 == 1 ? expected.size() / 2 : 99, n);
    EXPECT_EQ(order(), expected);
    for (std::size_t index : {std::size_t(0), std::size_t(7), std::size_t(99)}) {
      index = std::min(index, root.numChildren() - 1);  // 99: the last one
      auto out = root.removeChildAt(index, false);
      ASSERT_TRUE(out);
      EXPECT_EQ(static_cast<Numbered*>(out.get())->n, expected[index]);
      expected.erase(expected.begin() + std::ptrdiff_t(index));
    }
    EXPECT_EQ(order(), expected);
    EXPECT_EQ(freed.size(), 3u);  // the three handed back, freed as they went
    freed.clear();
  }
  EXPECT_EQ(freed, expected);
}
