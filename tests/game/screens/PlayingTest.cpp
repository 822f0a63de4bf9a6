/*
 * Checks the in-game display: three read-outs for score, lives and time, and the pause dialog. The
 * dialog is opened on a separate stage layer that the fake host names, and its buttons come back
 * as counts of resumes and quits on that host. Tests fill the host's texts first, then call make()
 * and drive the screen directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Context.hpp"
#include "engine/Stage.hpp"
#include "game/screens/FakeHost.hpp"
#include "game/screens/Playing.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"

namespace screens_test {
namespace {

using zandrel::ombrisk::screens::Playing;

class PlayingTest : public testing::Test {
 protected:
  void SetUp() override { host->alertsOn = &layer; }
  // The screen goes first, while the layer its dialog sits on still exists. The layer is then
  // emptied, and the flush comes last so that it covers what both steps gave up.
  void TearDown() override {
    hud.reset();
    layer.removeChildren();
    layer.context()->flushReleases();
  }
  // Replaces the previous screen, so a reference from an earlier call is dead afterwards. The new
  // screen is constructed before the old one is destroyed, which means both exist for a moment.
  Playing& make() {
    hud = std::make_unique<Playing>(host);
    return *hud;
  }
  void french() {
    host->texts = {{"paused", "EN PAUSE - PRESSEZ LA TOUCHE RETOUR POUR JOUER"},
                   {"continue", "Continuer"},
                   {"cancel", "Quitter"}};
  }

  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  engine::Stage layer;
  std::unique_ptr<Playing> hud;
};

TEST_F(PlayingTest, ReadOutsStartAtZeroAtTheirPlaces) {
  Playing& screen = make();
  ui::Button* readOuts[] = {screen.scoreDisplay(), screen.lifesDisplay(), screen.timeDisplay()};
  // The read-outs stand 80 points apart, at y = 10, 90 and 170.
  float y = 10;
  for (ui::Button* readOut : readOuts) {
    EXPECT_EQ(readOut->label(), "0");
    EXPECT_EQ(readOut->x(), 10);
    EXPECT_EQ(readOut->y(), y);
    EXPECT_TRUE(readOut->visible());
    EXPECT_FALSE(readOut->touchable());
    EXPECT_NE(readOut->icon(), nullptr);
    y += 80;
  }
}

TEST_F(PlayingTest, ValuesShowInDecimalWithTheTimeCutTowardZero) {
  Playing& screen = make();
  screen.setScore(12345);
  screen.setLifes(3);
  EXPECT_EQ(screen.scoreDisplay()->label(), "12345");
  EXPECT_EQ(screen.lifesDisplay()->label(), "3");
  struct Case {
    double seconds;
    // The fraction is dropped, not rounded: 29.99 shows 29 and -0.5 shows 0 without a sign. 1e12
    // does not fit an int and shows the largest one, 2147483647.
    const char* shown;
  } cases[] = {{29.99, "29"}, {0.3, "0"}, {30, "30"}, {-0.5, "0"}, {1e12, "2147483647"}};
  for (const Case& c : cases) {
    screen.setTime(c.seconds);
    EXPECT_EQ(screen.timeDisplay()->label(), c.shown) << c.seconds;
  }
  screen.setLifesDisplayed(false);
  screen.setTimeDisplayed(false);
  EXPECT_FALSE(screen.lifesDisplay()->visible());
  EXPECT_FALSE(screen.timeDisplay()->visible());
  screen.setTimeDisplayed(true);
  EXPECT_TRUE(screen.timeDisplay()->visible());
}

TEST_F(PlayingTest, FrenchPauseDialogResumesOrQuitsByItsOwnTexts) {
  french();
  struct Case {
    const char* pressed;
    int resumes, quits;
  } cases[] = {{"Continuer", 1, 0}, {"Quitter", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed);
    // One host serves both cases, so the counts of the first must not leak into the second.
    host->resumes = host->quits = 0;
    Playing& screen = make();
    screen.showPause();
    ui::Alert* dialog = screen.pauseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message(), "EN PAUSE - PRESSEZ LA TOUCHE RETOUR POUR JOUER");
    EXPECT_EQ(dialog->buttonLabels(), (std::vector<std::string>{"Continuer", "Quitter"}));
    // press() finds the button by its text and tells whether there was one.
    EXPECT_TRUE(dialog->press(c.pressed));
    EXPECT_EQ(host->resumes, c.resumes);
    EXPECT_EQ(host->quits, c.quits);
    // An answer also closes the dialog, on the screen's side as well as on the layer.
    EXPECT_FALSE(screen.pauseShown());
    EXPECT_TRUE(ui::Alert::openAlerts(layer).empty());
  }
}

TEST_F(PlayingTest, EnglishLabelsMeanNothingToAFrenchTable) {
  // The choice is read against the table of the running language only.
  french();
  Playing& screen = make();
  screen.showPause();
  // No button carries this text, so nothing is pressed and the dialog stays open.
  EXPECT_FALSE(screen.pauseDialog()->press("Continue"));
  EXPECT_FALSE(screen.pauseDialog()->press("Cancel"));
  EXPECT_TRUE(screen.pauseShown());
}

TEST_F(PlayingTest, EachPauseButtonKeepsItsMeaningWhateverItsText) {
  // Missing texts, or two that read the same, still leave the first button resuming and the
  // second quitting.
  for (std::string text : {"", "OK"}) {
    for (std::size_t button : {0u, 1u}) {
      SCOPED_TRACE("'" + text + "', button " + std::to_string(button));
      host->texts = {{"continue", text}, {"cancel", text}};
      host->resumes = host->quits = 0;
      Playing& screen = make();
      screen.showPause();
      EXPECT_EQ(screen.pauseDialog()->buttonLabels(), (std::vector<std::string>{text, text}));
      // Goes by position, because a press by text could not tell two equal labels apart.
      screen.pauseDialog()->buttons()[button]->trigger();
      EXPECT_EQ(host->resumes, button == 0 ? 1 : 0);
      EXPECT_EQ(host->quits, button == 1 ? 1 : 0);
    }
  }
}

TEST_F(PlayingTest, OneDialogAtMostAndHidingAnswersNothing) {
  french();
  Playing& screen = make();
  // Hiding with no dialog open must do nothing.
  screen.hidePause();
  EXPECT_FALSE(screen.pauseShown());
  screen.showPause();
  ui::Alert* first = screen.pauseDialog();
  screen.showPause();
  // A second request while the dialog is open keeps the same object and does not stack another on
  // the layer.
  EXPECT_EQ(screen.pauseDialog(), first);
  EXPECT_EQ(ui::Alert::openAlerts(layer).size(), 1u);
  screen.hidePause();
  EXPECT_FALSE(screen.pauseShown());
  EXPECT_TRUE(ui::Alert::openAlerts(layer).empty());
  // The counts start at zero and are only added to, so a zero sum means neither answer was given.
  EXPECT_EQ(host->resumes + host->quits, 0);
  screen.showPause();
  EXPECT_TRUE(screen.pauseShown()) << "a new dialog after hiding";
}

TEST_F(PlayingTest, DisposingTheScreenTakesTheDialogAway) {
  french();
  Playing& screen = make();
  screen.showPause();
  // The screen object lives on in the fixture after this, so it is dispose() and not the
  // destructor that has to remove the dialog.
  screen.dispose();
  EXPECT_TRUE(ui::Alert::openAlerts(layer).empty());
  EXPECT_EQ(host->resumes + host->quits, 0);
}

}  // namespace
}  // namespace screens_test
