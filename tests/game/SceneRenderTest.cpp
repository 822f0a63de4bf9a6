/*
 * Builds one crowded stage out of the theme's controls, draws it to an off-screen canvas and
 * checks what can be measured: missing glyphs, touch target sizes, button states and the colour of
 * a pixel. SetUp loads the textures and then makes the theme from them, and build fills the stage
 * and records the text fields and the two controls the test touches. The stage is laid out in
 * points while touches and pixel reads use canvas pixels, twice as many, so coordinates are
 * doubled on the way. The picture is drawn first without an alert and then with one over it.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/AssetManager.hpp"
#include "engine/Engine.hpp"
#include "engine/Image.hpp"
#include "game/OmbriskTheme.hpp"
#include "support/Canvas.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
#include "ui/Check.hpp"
#include "ui/Joystick.hpp"
#include "ui/Label.hpp"
#include "ui/LayoutGroup.hpp"
#include "ui/ScrollContainer.hpp"

namespace {

using engine::TouchPhase;
using ui::LayoutGroup;

// Every control, styled by the game's theme, its texts in French, drawn on a HiDPI screen
// (two pixels per point). OMBRISK_UI_SCENE names a PNG file to keep the picture in.
struct Scene : ::testing::Test {
  // Declared first because the engine and the assets below are built with its renderer and must be
  // gone before it.
  Canvas canvas{1920, 1080};
  engine::Engine engine{canvas.renderer.get(), nullptr};
  engine::AssetManager assets{canvas.renderer.get(), nullptr};
  std::unique_ptr<zandrel::ombrisk::OmbriskTheme> theme;
  // Not owned: these point into controls on the stage, so they are good only until TearDown
  // removes the children.
  std::vector<engine::TextField*> texts;

  void SetUp() override {
    // 960 by 540 points fit 1920 by 1080 pixels exactly, at a factor of 2 and without bars.
    engine.setViewport(engine::Stage::fitViewport(960, 540, 1920, 1080));
    assets.enqueue(std::string(OMBRISK_SOURCE_DIR) + "/assets/textures/ui");
    assets.enqueue(std::string(OMBRISK_SOURCE_DIR) + "/assets/textures/tiles");
    assets.loadQueueNow();
    // Comes after loadQueueNow, since the theme is built from the loaded assets.
    theme = std::make_unique<zandrel::ombrisk::OmbriskTheme>(assets);
  }
  void TearDown() override {
    for (ui::Alert* a : ui::Alert::openAlerts(engine.stage())) a->close();
    // The controls hold pointers obtained from theme.get(), and the theme, declared after the
    // engine, is destroyed before it. Emptying the stage here makes the controls go while the
    // theme is still alive.
    engine.stage().removeChildren();
    engine.context().flushReleases();
  }
  void save(const char* suffix) {
    if (const char* path = std::getenv("OMBRISK_UI_SCENE")) {
      std::string file = path;
      // The suffix goes in before the last dot, so "scene.png" with "-bare" becomes
      // "scene-bare.png". The path therefore needs an extension. An empty suffix leaves the name
      // as it was given.
      if (*suffix) file.insert(file.rfind('.'), suffix);
      ASSERT_EQ(IMG_SavePNG(canvas.surface.get(), file.c_str()), 0) << file;
    }
  }

  // A readout is a button used for its icon and text side by side; touch is switched off so that
  // it cannot be pressed. Like the two helpers below, it records the text field for the glyph
  // check, so text added to the stage by other means would escape that check.
  ui::Button* readout(engine::Sprite& parent, const char* icon, const char* text, float y) {
    auto* b =
        parent.addChild(std::make_unique<ui::Button>(theme.get(), text, ui::Theme::labelStyle));
    b->setIcon(std::make_unique<engine::Image>(assets.texture(icon)));
    b->setPosition(10, y);
    b->setTouchable(false);
    texts.push_back(&b->labelField());
    return b;
  }
  ui::Label* label(engine::Sprite& parent, const char* text, const char* style = "") {
    auto* l = parent.addChild(std::make_unique<ui::Label>(theme.get(), text, style));
    texts.push_back(&l->textField());
    return l;
  }
  ui::Button* button(engine::Sprite& parent, const char* text, const char* style = "") {
    auto* b = parent.addChild(std::make_unique<ui::Button>(theme.get(), text, style));
    texts.push_back(&b->labelField());
    return b;
  }
  // The check box carries no text of its own: the row sets a label 20 points to its right and
  // centres both vertically.
  void optionRow(engine::Sprite& parent, const char* text, bool on) {
    auto* row = parent.addChild(std::make_unique<LayoutGroup>(LayoutGroup::Direction::Horizontal));
    row->setGap(20);
    row->setVerticalAlign(LayoutGroup::VerticalAlign::Middle);
    row->addChild(std::make_unique<ui::Check>(theme.get(), on));
    label(*row, text, ui::Theme::blackStyle);
  }

  // Run once per test, before the first draw. It also sets jouer and right, which are null until
  // then.
  void build() {
    engine::Stage& stage = engine.stage();
    stage.addChild(std::make_unique<engine::TiledImage>(assets.texture("background"), 960, 540));
    readout(stage, "score", "12 450", 10);
    readout(stage, "lives", "3", 60);
    readout(stage, "time", "29", 110);
    // The first-play help, wrapped.
    auto* help = label(stage,
                       "Déplacez le vaisseau avec le stick gauche, visez et tirez avec le droit. "
                       "Évitez les ennemis… ¡y buena suerte!");
    // Without a width limit the help would stay on one line and run under the columns to its
    // right.
    help->setMaxWidth(290);
    help->setPosition(20, 170);

    // The options, as the last menu page lays them out.
    auto* options = stage.addChild(std::make_unique<LayoutGroup>(LayoutGroup::Direction::Vertical));
    options->setGap(10);
    options->setPosition(330, 362);
    optionRow(*options, "Musique", true);
    optionRow(*options, "Effets sonores", false);
    optionRow(*options, "Inverser les sticks", true);

    // A mode page's column.
    auto* page = stage.addChild(std::make_unique<LayoutGroup>(LayoutGroup::Direction::Vertical));
    page->setGap(12);
    page->setHorizontalAlign(LayoutGroup::HorizontalAlign::Center);
    page->setPosition(330, 20);
    // The page gets a fixed size, so its children are centred within 330 points and not merely
    // within the widest of them.
    page->setSize(330, 340);
    button(*page, "DUZEVIVAZ", ui::Theme::labelStyle);
    label(*page, "Meilleur score : 12 450");
    page->addChild(std::make_unique<engine::Image>(assets.texture("icon-classic")))->setScale(0.5f);
    jouer = button(*page, "Jouer");
    button(*page, "Voir le classement", ui::Theme::blackStyle);

    // The debrief's column, scrolled a little.
    auto* scroll = stage.addChild(std::make_unique<ui::ScrollContainer>());
    scroll->setPosition(670, 10);
    scroll->setSize(280, 300);
    scroll->content().setHorizontalAlign(LayoutGroup::HorizontalAlign::Center);
    scroll->content().setGap(4);
    label(scroll->content(), "Score");
    label(scroll->content(), "12 450", ui::Theme::bigStyle);
    label(scroll->content(), "Nouveau record !");
    label(scroll->content(), "Total des points");
    label(scroll->content(), "98 765", ui::Theme::bigStyle);
    label(scroll->content(), "Nouveau vaisseau !");
    button(scroll->content(), "Retour aux modes");
    // Moves the content 40 points up, so that the picture also shows a column cut at the top of
    // its 280 by 300 window.
    scroll->setVerticalScrollPosition(40);

    auto* left = stage.addChild(std::make_unique<ui::Joystick>(theme.get()));
    left->setPosition(150, 430);
    left->setAlpha(0.25f);  // as in play
    right = stage.addChild(std::make_unique<ui::Joystick>(theme.get()));
    right->setPosition(810, 430);
    right->setAlpha(0.6f);
  }

  ui::Button* jouer = nullptr;
  ui::Joystick* right = nullptr;
};

TEST_F(Scene, EveryControlDrawsInTheThemeWithFrenchText) {
  build();
  engine.draw();  // lays everything out
  // Hold the launch button down and push the right stick up and to the left.
  engine::Rect b = jouer->bounds(&engine.stage());
  // The centre of the button, from stage points to canvas pixels: a centre at 495, 200 would be
  // touched at 990, 400. The bounds mean something only after the draw above has laid the page
  // out.
  const engine::Point onJouer{(b.x + b.width / 2) * 2, (b.y + b.height / 2) * 2};
  engine.stage().handleTouch(1, TouchPhase::Began, onJouer);
  // A second finger, under its own id, while the first still holds the button: the two touches
  // must not disturb each other. It lands on the stick's position and moves 60 points left and up,
  // from pixel 1620, 860 to 1500, 740.
  engine.stage().handleTouch(2, TouchPhase::Began, {810 * 2, 430 * 2});
  engine.stage().handleTouch(2, TouchPhase::Moved, {(810 - 60) * 2, (430 - 60) * 2});
  EXPECT_EQ(jouer->state(), ui::Button::State::Down);
  EXPECT_LT(right->velocityX(), -0.5);
  engine.draw();
  // Saved before the alert opens, as the alert would cover part of the scene.
  save("-bare");

  // Accents, the ellipsis and the inverted exclamation mark are what a font is likely to lack; the
  // failing text is printed.
  for (engine::TextField* t : texts) EXPECT_TRUE(t->missingGlyphs().empty()) << t->text();
  // Controls are touch targets of 48 points or more.
  EXPECT_GE(jouer->height(), 48);
  EXPECT_GE(jouer->width(), 48);
  // The held button shows its pressed skin: brighter than the same button at rest.
  const unsigned held = canvas.rgb(int(b.x * 2 + 30), int((b.y + b.height / 2) * 2));
  // The finger lifts in the corner of the screen, away from the button. The new draw is needed
  // because rgb reads what was last drawn.
  engine.stage().handleTouch(1, TouchPhase::Ended, {0, 0});
  engine.draw();
  // The same pixel as before, 15 points in from the left edge at half height, so that only the
  // skin's state can differ.
  const unsigned rest = canvas.rgb(int(b.x * 2 + 30), int((b.y + b.height / 2) * 2));
  // Adds the three colour channels: 0x102030 gives 16 + 32 + 48 = 96. The margin of 20 out of a
  // possible 765 keeps a rounding difference from passing as a pressed skin.
  auto brightness = [](unsigned c) { return (c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF); };
  EXPECT_GT(brightness(held), brightness(rest) + 20);

  ui::Alert* alert = ui::Alert::show(
      engine.stage(), theme.get(), "Partie en pause… Prêt à reprendre ?", {"Continuer", "Quitter"});
  for (ui::Button* button : alert->buttons()) EXPECT_GE(button->height(), 48);
  EXPECT_TRUE(alert->messageLabel().textField().missingGlyphs().empty());
  // The very point that pressed the button before; now the alert has to keep the touch from it.
  engine.stage().handleTouch(1, TouchPhase::Began, onJouer);
  EXPECT_EQ(jouer->state(), ui::Button::State::Up);  // under the alert, out of reach
  engine.stage().handleTouch(1, TouchPhase::Ended, onJouer);
  engine.draw();
  save("");
}

}  // namespace
