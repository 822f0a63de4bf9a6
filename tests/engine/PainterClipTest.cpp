#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Painter.hpp"
#include "support/Canvas.hpp"

namespace {

constexpr unsigned background = 0x000000;

void fill(engine::Painter& painter, float w, float h, unsigned rgb) {
  painter.drawQuad({}, w, h, rgb, 1, engine::BlendMode::None);
}

engine::Matrix at(float x, float y) {
  return {1, 0, 0, 1, x, y};
}

}  // namespace

TEST(PainterClip, NestedClipsIntersectAndEachPopRestoresTheOneBefore) {
  Canvas canvas(100, 100);
  // The renderer's own clip (the stage's viewport, in a game) holds under every clip pushed.
  const SDL_Rect viewport{0, 0, 90, 100};
  SDL_RenderSetClipRect(canvas.renderer.get(), &viewport);
  engine::Painter painter(canvas.renderer.get());
  painter.begin({});

  ASSERT_TRUE(painter.pushClip(at(10, 10), 60, 60));  // (10, 10) to (70, 70)
  ASSERT_TRUE(painter.pushClip(at(40, 40), 80, 20));  // (40, 40) to (120, 60): cut to (40..70)
  ASSERT_NE(painter.clip(), nullptr);
  EXPECT_EQ(painter.clip()->x, 40);
  EXPECT_EQ(painter.clip()->w, 30);
  EXPECT_EQ(painter.clip()->h, 20);
  fill(painter, 100, 100, 0xFF0000);
  painter.popClip();
  fill(painter, 100, 100, 0x00FF00);  // within the outer clip only, over the red
  painter.popClip();
  EXPECT_EQ(painter.clip(), nullptr);
  painter.end();

  EXPECT_EQ(canvas.inked(0, 0, 100, 100, background), 60 * 60);
  EXPECT_EQ(canvas.inked(0, 0, 100, 10, background), 0);
  EXPECT_EQ(canvas.inked(70, 0, 30, 100, background), 0);
  EXPECT_EQ(canvas.rgb(10, 10), 0x00FF00u);
  EXPECT_EQ(canvas.rgb(69, 69), 0x00FF00u);
  SDL_Rect after{};
  SDL_RenderGetClipRect(canvas.renderer.get(), &after);
  EXPECT_TRUE(SDL_RectEquals(&after, &viewport));
}

TEST(PainterClip, InnerClipsAreCutByTheOuterOneBeforeTheyAreDrawn) {
  Canvas canvas(100, 100);
  engine::Painter painter(canvas.renderer.get());
  painter.begin({});
  ASSERT_TRUE(painter.pushClip(at(0, 0), 50, 50));
  ASSERT_TRUE(painter.pushClip(at(30, 30), 60, 60));
  fill(painter, 100, 100, 0xFF0000);
  painter.popClip();
  painter.popClip();
  // Past the last pop nothing clips: the whole canvas takes the next quad.
  fill(painter, 10, 10, 0x0000FF);
  painter.end();
  EXPECT_EQ(canvas.inked(30, 30, 20, 20, background), 20 * 20);
  EXPECT_EQ(canvas.inked(0, 0, 100, 100, background), 20 * 20 + 10 * 10);
  EXPECT_EQ(canvas.rgb(5, 5), 0x0000FFu);
  EXPECT_FALSE(SDL_RenderIsClipEnabled(canvas.renderer.get()));
}

TEST(PainterClip, WhatADisjointClipHoldsIsDroppedAndTheOuterClipComesBack) {
  Canvas canvas(100, 100);
  engine::Painter painter(canvas.renderer.get());
  painter.begin({});
  ASSERT_TRUE(painter.pushClip(at(0, 0), 40, 40));
  EXPECT_FALSE(painter.pushClip(at(60, 60), 20, 20));
  fill(painter, 100, 100, 0xFF0000);
  EXPECT_FALSE(painter.pushClip(at(0, 0), 100, 100));  // still nothing inside
  painter.popClip();
  painter.popClip();
  fill(painter, 100, 100, 0x00FF00);
  painter.popClip();
  painter.end();
  EXPECT_EQ(canvas.inked(0, 0, 100, 100, background), 40 * 40);
  EXPECT_EQ(canvas.rgb(20, 20), 0x00FF00u);
}

TEST(PainterClip, EachChangeOfClipSendsThePendingBatch) {
  engine::Painter painter(nullptr);  // counts only
  painter.begin({});
  fill(painter, 10, 10, 0xFFFFFF);
  painter.pushClip({}, 50, 50);
  fill(painter, 10, 10, 0xFFFFFF);  // would join the first batch without the clip between
  fill(painter, 10, 10, 0xFFFFFF);
  painter.popClip();
  fill(painter, 10, 10, 0xFFFFFF);
  EXPECT_EQ(painter.end(), 3);
  EXPECT_EQ(painter.quads(), 4);
}

TEST(PainterClip, ATurnedBoxClipsToTheWholePixelsAroundIt) {
  engine::Painter painter(nullptr);
  // Half a pixel per stage point; a 20 x 10 box turned a quarter turn at (30.5, 10) covers stage
  // x 20.5 to 30.5 and y 10 to 30, which is screen x 10.25 to 15.25 and y 5 to 15.
  painter.begin({0.5f, 0, 0, 0.5f, 0, 0});
  painter.pushClip({0, 1, -1, 0, 30.5f, 10}, 20, 10);
  ASSERT_NE(painter.clip(), nullptr);
  const engine::Painter::PixelRect& r = *painter.clip();
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 5);
  EXPECT_EQ(r.w, 6);
  EXPECT_EQ(r.h, 10);
  painter.popClip();
}
