/*
 * Draws nine-slice frames in software and inspects the pixels for gaps between slices, then checks
 * the smallest size a frame accepts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Image.hpp"
#include "engine/Texture.hpp"
#include "support/Canvas.hpp"
#include "ui/Scale9Image.hpp"

namespace {

TEST(Scale9Image, LeavesNoSeamBetweenItsSlicesAtAnOddScale) {
  Canvas canvas(1280, 720);  // 4/3 pixels per point
  engine::Engine e(canvas.renderer.get(), nullptr);
  e.setViewport(engine::Stage::fitViewport(960, 540, 1280, 720));
  auto texture = engine::Texture::solid(canvas.renderer.get(), 96, 96, 0xFFFFFFFF, 2);
  // A red backdrop under white frames: a gap between slices would show up as a pixel that isn't
  // white.
  e.stage().addChild(std::make_unique<engine::Quad>(960, 540, 0xFF0000));
  for (int i = 0; i < 6; ++i) {
    auto* frame = e.stage().addChild(std::make_unique<ui::Scale9Image>(texture.get(), 22.0f));
    // Fractional positions and sizes, different for each frame, put the slice edges at varied
    // places between whole pixels.
    frame->setPosition(40.3f + 150 * i, 100.7f + 13.1f * i);
    frame->setWidth(123.4f + 7 * i);
    frame->setHeight(64.2f + 3.3f * i);
  }
  e.draw();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const float scale = 4.0f / 3;
    // The inspected area is pulled in from the frame's blended outer edge. For the first frame,
    // 40.3 * 4/3 is 53.7, so x0 is 55, and the width is 164 - 3 = 161.
    const int x0 = int(std::ceil((40.3f + 150 * i) * scale)) + 1,
              y0 = int(std::ceil((100.7f + 13.1f * i) * scale)) + 1;
    const int w = int((123.4f + 7 * i) * scale) - 3, h = int((64.2f + 3.3f * i) * scale) - 3;
    EXPECT_EQ(canvas.inked(x0, y0, w, h, 0xFFFFFF), 0);
  }
}

// A width of 5 is raised to 24, the first and third insets (10 + 14). The height of 300 exceeds
// the other two (28) and is kept.
TEST(Scale9Image, KeepsItsCornersAndNeverShrinksBelowThem) {
  ui::Scale9Image frame(nullptr, {10, 12, 14, 16});
  frame.setWidth(5);
  frame.setHeight(300);
  EXPECT_FLOAT_EQ(frame.width(), 24);
  EXPECT_FLOAT_EQ(frame.height(), 300);
}

}  // namespace
