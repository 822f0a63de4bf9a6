#include <gtest/gtest.h>

#include "game/view/CrowdDepth.hpp"

using zandrel::ombrisk::view::CrowdDepth;

namespace {
void add(world::EnemyPool& pool, float x, float y, float alpha = 1, float imageAlpha = 1) {
  pool.x.push_back(x);
  pool.y.push_back(y);
  pool.alpha.push_back(alpha);
  pool.imageAlpha.push_back(imageAlpha);
}
}  // namespace

TEST(CrowdDepth, HidesOnlyWhatLiesUnderEnoughFullyShownEnemiesOfItsSquare) {
  world::EnemyPool pool;
  for (int i = 0; i < 7; ++i) add(pool, 100 + float(i), 100);  // 0..6: one square, 6 on top
  add(pool, 110, 100, 0.5f);     // 7: fading in, on top of them all: hides nothing
  add(pool, 104, 104, 1, 0.3f);  // 8: fading out: hides nothing either
  add(pool, 300, 100);           // 9: alone in its square
  add(pool, 1250, -40);          // 10: outside the arena, counted in the square at its edge
  for (int i = 0; i < 4; ++i) add(pool, 1190, 5);  // 11..14: over 10

  CrowdDepth depth;
  depth.mark(pool, 1200, 800, 16, 4);
  // From the top down: 6, 5, 4 and 3 are shown; 2, 1 and 0 lie under four of them.
  for (std::size_t i : {0u, 1u, 2u}) EXPECT_TRUE(depth.hidden(i)) << i;
  for (std::size_t i : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 11u, 12u, 13u, 14u})
    EXPECT_FALSE(depth.hidden(i)) << i;
  EXPECT_TRUE(depth.hidden(10));
  EXPECT_EQ(depth.hiddenCount(), 4u);

  // No depth: every enemy is drawn; a crowd that shrank is marked afresh.
  depth.mark(pool, 1200, 800, 16, 0);
  EXPECT_EQ(depth.hiddenCount(), 0u);
  pool = {};
  add(pool, 5, 5);
  depth.mark(pool, 1200, 800, 16, 1);
  EXPECT_FALSE(depth.hidden(0));
  EXPECT_FALSE(depth.hidden(1));
}
