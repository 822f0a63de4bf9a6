/*
 * Draws scroll containers into a canvas and counts the pixels that are not black, so a single
 * pixel leaking past a clip changes the total. Stage and canvas have the same size, which lets the
 * expected counts be plain areas.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/Image.hpp"
#include "support/Canvas.hpp"
#include "ui/ScrollContainer.hpp"

namespace {

// One screen pixel per stage point, black around whatever is drawn.
struct ScrollClip : ::testing::Test {
  Canvas canvas{960, 540};
  engine::Engine engine{canvas.renderer.get(), nullptr, 960, 540};
  ui::ScrollContainer* outer = nullptr;

  void SetUp() override {
    engine.setViewport(engine::Stage::fitViewport(960, 540, 960, 540));
    engine.setBarColor(0x000000);
    outer = engine.stage().addChild(std::make_unique<ui::ScrollContainer>());
    outer->setPosition(100, 100);
    outer->setSize(200, 100);
  }
  int inked(int x, int y, int w, int h) const { return canvas.inked(x, y, w, h, 0x000000); }
};

}  // namespace

TEST_F(ScrollClip, ContentBeyondTheContainerLeavesThePixelsAroundItUntouched) {
  outer->addItem(std::make_unique<engine::Quad>(400, 300, 0xFF0000));
  // Scrolled by 50, the 300 high content overhangs the 100 high container by 50 above and 150
  // below.
  outer->setVerticalScrollPosition(50);
  engine.draw();
  EXPECT_EQ(inked(100, 100, 200, 100), 200 * 100);
  EXPECT_EQ(inked(0, 0, 960, 540), 200 * 100);
  // The last pixel inside: 100 + 200 - 1 across and 100 + 100 - 1 down.
  EXPECT_EQ(canvas.rgb(299, 199), 0xFF0000u);
}

TEST_F(ScrollClip, AContainerInsideAnotherShowsOnlyWhereBothDo) {
  auto inner = std::make_unique<ui::ScrollContainer>();
  // Narrower but taller than the outer one, so the shared area takes its width, 150, and the outer
  // height, 100.
  inner->setSize(150, 300);
  inner->addItem(std::make_unique<engine::Quad>(400, 400, 0x00FF00));
  outer->addItem(std::move(inner));
  // Drawn after the containers, outside both: nothing of their clips is left behind.
  engine.stage().addChild(std::make_unique<engine::Quad>(10, 10, 0x0000FF))->setPosition(500, 400);
  engine.draw();
  EXPECT_EQ(inked(100, 100, 150, 100), 150 * 100);
  EXPECT_EQ(inked(0, 0, 960, 540), 150 * 100 + 10 * 10);
  EXPECT_EQ(canvas.rgb(505, 405), 0x0000FFu);
}
