/*
 * Checks where LayoutGroup puts its children and what size it reports. A table covers columns and
 * rows, measured or given a size, under different alignments. Two further tests cover a child with
 * a shifted pivot and a group nested in another. Each test calls validate() before it reads
 * positions.
 */
#include <gtest/gtest.h>

#include "engine/Image.hpp"
#include "ui/LayoutGroup.hpp"

namespace {

using ui::LayoutGroup;
using H = LayoutGroup::HorizontalAlign;
using V = LayoutGroup::VerticalAlign;
using D = LayoutGroup::Direction;

// One arrangement and its expected result: the positions of the two visible children and the
// group's own size. A measured column is 40 + 100 + 20 = 160 wide and 10 + 20 + 5 + 30 + 30 = 95
// high.
struct LayoutCase {
  const char* what;
  D direction;
  float width, height;  // 0: measured
  H h;
  V v;
  engine::Point first, second;
  engine::Point size;
};

// Two children, 100x20 then 50x30; gap 5; padding top 10, right 20, bottom 30, left 40.
const LayoutCase layoutCases[] = {
    {"column, left", D::Vertical, 0, 0, H::Left, V::Top, {40, 10}, {40, 35}, {160, 95}},
    {"column, centred", D::Vertical, 0, 0, H::Center, V::Top, {40, 10}, {65, 35}, {160, 95}},
    {"column, right", D::Vertical, 0, 0, H::Right, V::Top, {40, 10}, {90, 35}, {160, 95}},
    {"column in a page, centred both ways",
     D::Vertical,
     300,
     200,
     H::Center,
     V::Middle,
     {110, 62.5f},
     {135, 87.5f},
     {300, 200}},
    {"column in a page, bottom right",
     D::Vertical,
     300,
     200,
     H::Right,
     V::Bottom,
     {180, 115},
     {230, 140},
     {300, 200}},
    {"row, top", D::Horizontal, 0, 0, H::Left, V::Top, {40, 10}, {145, 10}, {215, 70}},
    {"row, middle", D::Horizontal, 0, 0, H::Left, V::Middle, {40, 15}, {145, 10}, {215, 70}},
    {"row, bottom", D::Horizontal, 0, 0, H::Left, V::Bottom, {40, 20}, {145, 10}, {215, 70}},
    {"row in a box, centred and bottom",
     D::Horizontal,
     400,
     100,
     H::Center,
     V::Bottom,
     {132.5f, 50},
     {237.5f, 40},
     {400, 100}},
};

// In the 300x200 page the padding leaves 240x160. The first child is centred at 40 + (240 - 100) /
// 2 = 110, and the 55-point stack starts at 10 + (160 - 55) / 2 = 62.5. In a row, vertical
// alignment works per child: the 20-point one sits 5 lower beside the 30-point one.
TEST(LayoutGroup, PlacesChildrenWithGapPaddingAndAlignment) {
  for (const LayoutCase& c : layoutCases) {
    SCOPED_TRACE(c.what);
    LayoutGroup group(c.direction);
    group.setGap(5);
    group.setPadding({10, 20, 30, 40});
    group.setHorizontalAlign(c.h);
    group.setVerticalAlign(c.v);
    // Cases with a zero width skip this, so the group measures itself from its children and
    // padding.
    if (c.width > 0) group.setSize(c.width, c.height);
    auto* a = group.addChild(std::make_unique<engine::Quad>(100, 20));
    // Stands between the two visible children, so counting its size or an extra gap would show in
    // b's position and in the measured size.
    auto* hidden = group.addChild(std::make_unique<engine::Quad>(500, 500));
    hidden->setVisible(false);  // takes no place
    auto* b = group.addChild(std::make_unique<engine::Quad>(50, 30));
    group.validate();
    EXPECT_FLOAT_EQ(a->x(), c.first.x);
    EXPECT_FLOAT_EQ(a->y(), c.first.y);
    EXPECT_FLOAT_EQ(b->x(), c.second.x);
    EXPECT_FLOAT_EQ(b->y(), c.second.y);
    EXPECT_FLOAT_EQ(group.width(), c.size.x);
    EXPECT_FLOAT_EQ(group.height(), c.size.y);
  }
}

// The 40-point child is centred in 200, so its left edge is at 80. Its x reads 100 because the
// pivot lies 20 points inside it.
TEST(LayoutGroup, PlacesAChildByItsBoundsNotItsOrigin) {
  LayoutGroup column(D::Vertical);
  column.setHorizontalAlign(H::Center);
  column.setSize(200, 100);
  auto* centred = column.addChild(std::make_unique<engine::Quad>(40, 40));
  centred->setPivot(20, 20);  // positioned by its centre
  column.validate();
  engine::Rect b = centred->bounds();
  EXPECT_FLOAT_EQ(b.x, 80);
  EXPECT_FLOAT_EQ(b.y, 0);
  EXPECT_FLOAT_EQ(centred->x(), 100);
}

TEST(LayoutGroup, ANestedGroupTakesItsMeasuredSize) {
  LayoutGroup outer(D::Vertical);
  outer.setGap(20);
  auto* row = outer.addChild(std::make_unique<LayoutGroup>(D::Horizontal));
  row->setGap(10);
  row->addChild(std::make_unique<engine::Quad>(30, 30));
  row->addChild(std::make_unique<engine::Quad>(30, 50));
  auto* below = outer.addChild(std::make_unique<engine::Quad>(10, 10));
  outer.validate();
  // Two 30-point children and one gap of 10.
  EXPECT_FLOAT_EQ(row->width(), 70);
  // The row is as high as its tallest child, 50, and the outer gap adds 20. The last child's 10
  // then makes the total 80.
  EXPECT_FLOAT_EQ(below->y(), 70);
  EXPECT_FLOAT_EQ(outer.height(), 80);
}

}  // namespace
