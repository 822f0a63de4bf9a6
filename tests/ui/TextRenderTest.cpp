#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Font.hpp"
#include "engine/FontLibrary.hpp"
#include "engine/Image.hpp"
#include "engine/Stage.hpp"
#include "engine/TextField.hpp"
#include "support/Canvas.hpp"

namespace {

// Draws a text in white on black at the top-left corner of a stage shown at `scale` pixels per
// point, and keeps the canvas.
struct Drawn {
  Canvas canvas;
  engine::Engine engine;
  engine::TextField* field;
  Drawn(const std::string& text, float size, float scale = 1)
      : canvas(int(960 * scale), int(540 * scale)), engine(canvas.renderer.get(), nullptr) {
    engine.setViewport(engine::Stage::fitViewport(960, 540, 960 * scale, 540 * scale));
    engine.stage().addChild(std::make_unique<engine::Quad>(960, 540, 0x000000));
    engine::TextFormat format;
    format.size = size;
    field = engine.stage().addChild(std::make_unique<engine::TextField>(text, format));
    field->setPosition(10, 10);
    engine.draw();
  }
  int ink() const { return canvas.inked(0, 0, canvas.surface->w, canvas.surface->h, 0x000000); }
};

const char* const frenchText = "Déjà élève, garçon à l'hôtel… Où ça ? « Très » bientôt !";
const char* const spanishText = "¡Año único! Canción, corazón, difícil, pingüino… ¿Qué más?";

TEST(Text, UsesTheShippedFace) {
  engine::Engine engine(nullptr, nullptr);
  engine::FontLibrary& fonts = engine.context().fonts();
  EXPECT_NE(fonts.facePath(false).string().find("assets/fonts/DejaVuSans.ttf"), std::string::npos);
  EXPECT_NE(fonts.font(true, 24), nullptr);
}

TEST(Text, FrenchAndSpanishTextsAreDrawnWithRealGlyphs) {
  for (const char* text : {frenchText, spanishText}) {
    SCOPED_TRACE(text);
    Drawn drawn(text, 28);
    EXPECT_TRUE(drawn.field->missingGlyphs().empty());
    EXPECT_EQ(drawn.field->lineCount(), 1);
    EXPECT_GT(drawn.field->textWidth(), 400);
    EXPECT_GT(drawn.ink(), 2000);
  }
  // A character the face lacks is reported (and would show as a box).
  engine::TextField klingon("\xEF\xA3\x90");  // U+F8D0, private use
  EXPECT_EQ(klingon.missingGlyphs(), U"\uF8D0");
}

TEST(Text, AccentedLettersDrawOtherPixelsThanTheirBaseLetters) {
  // Pairs that would look alike if the accented glyph were lost or replaced.
  const std::vector<std::pair<const char*, const char*>> pairs = {
      {"é", "e"}, {"è", "e"}, {"à", "a"}, {"ç", "c"}, {"ô", "o"}, {"ñ", "n"},
      {"ó", "o"}, {"ú", "u"}, {"í", "i"}, {"¡", "!"}, {"…", "."}};
  for (const auto& [accented, base] : pairs) {
    SCOPED_TRACE(accented);
    Drawn a(accented, 40), b(base, 40);
    EXPECT_GT(a.ink(), 0);
    EXPECT_NE(a.canvas.mask(0x000000), b.canvas.mask(0x000000));
  }
}

TEST(Text, AChangingNumberRasterisesNoNewGlyph) {
  Drawn drawn("0123456789", 30);
  const std::size_t before = engine::Font::glyphsRasterised();
  for (int score = 0; score < 500; score += 7) {
    drawn.field->setText(std::to_string(score * 131));
    drawn.engine.draw();
  }
  EXPECT_EQ(engine::Font::glyphsRasterised(), before);
}

TEST(Text, IsRasterisedAtTheScreensScaleAndKeepsItsSizeInPoints) {
  Drawn normal(frenchText, 23, 1);
  const float width = normal.field->textWidth(), height = normal.field->textHeight();
  const int inkNormal = normal.ink();
  const std::size_t before = engine::Font::glyphsRasterised();
  Drawn sharp(frenchText, 23, 2);
  EXPECT_NEAR(sharp.field->textWidth(), width, width * 0.03f);
  EXPECT_NEAR(sharp.field->textHeight(), height, height * 0.1f);
  // The glyphs were rasterised again at twice the pixel size, not stretched.
  EXPECT_GE(engine::Font::glyphsRasterised() - before, 30u);
  EXPECT_GT(double(sharp.ink()) / inkNormal, 2.5);
}

TEST(Text, WrapsBetweenWordsAtItsMaximumWidth) {
  engine::Stage stage;
  auto& field =
      *stage.addChild(std::make_unique<engine::TextField>("Prêt à reprendre la partie ?"));
  field.setMaxWidth(120);
  EXPECT_GT(field.lineCount(), 1);
  EXPECT_LE(field.textWidth(), 120);
}

TEST(Text, WrappedLinesAreBalancedSoNoWordIsLeftAlone) {
  engine::Stage stage;
  auto make = [&stage](const std::string& text) -> engine::TextField& {
    return *stage.addChild(std::make_unique<engine::TextField>(text));
  };
  const std::string text = "Vous n'avez pas encore joué à ce mode.";
  const float oneLine = make(text).textWidth();
  // A little too narrow for one line: greedy wrapping would leave "mode." alone on the second.
  engine::TextField& field = make(text);
  field.setMaxWidth(oneLine * 0.85f);
  EXPECT_EQ(field.lineCount(), 2);
  EXPECT_LT(field.textWidth(), oneLine * 0.65f) << "the first line gave words to the second";
  EXPECT_GT(field.textWidth(), oneLine * 0.45f);
  // No more lines than greedy wrapping needs, and a word wider than the width still breaks.
  engine::TextField& three = make(text);
  three.setMaxWidth(oneLine * 0.4f);
  EXPECT_EQ(three.lineCount(), 3);
  engine::TextField& longWord = make("Inverserlesjoysticks");
  longWord.setMaxWidth(40);
  EXPECT_GT(longWord.lineCount(), 2);
  EXPECT_LE(longWord.textWidth(), 40);
}

TEST(Text, AFieldOnNoStageMeasuresEmptyUntilItJoinsOne) {
  auto owned = std::make_unique<engine::TextField>("Continuer");
  engine::TextField& field = *owned;
  EXPECT_EQ(field.textWidth(), 0);
  engine::Stage stage;
  stage.addChild(std::move(owned));
  EXPECT_GT(field.textWidth(), 40);
}

TEST(Text, SmallTextAdvancesByTheFacesTrueWidthsNotByRoundedPixels) {
  // At 13 pixels an "l" advances 3.6 pixels; rounding each one to 4 would add 8 over 20 letters.
  const std::string ls(20, 'l');
  engine::TextField small(ls, {13});
  engine::TextField large(std::string(1, 'l'), {260});
  EXPECT_NEAR(small.textWidth(), large.textWidth(), 1.5);
}

}  // namespace
