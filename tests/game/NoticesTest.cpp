// What the game tells the player in a notice: a save that failed, once a run, and where an F12
// screenshot went, each in the player's language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameFixture.hpp"
#include "ui/Notice.hpp"

namespace game_test {
namespace {

struct Notices : GameFixture {
  std::string noticeText() {
    ui::Notice* notice = ui::Notice::shown(game().engineStage());
    return notice ? notice->text() : "";
  }
  // The storage folder goes away under the game, so that every save fails from now on.
  void loseTheStorage() {
    std::filesystem::remove_all(storage);
    std::ofstream(storage) << "a file where the folder was";
  }
  void TearDown() override {
    // A file where the folder was, if a test left one.
    std::error_code ec;
    if (!std::filesystem::is_directory(storage, ec)) std::filesystem::remove(storage, ec);
    GameFixture::TearDown();
  }
};

struct Wording {
  const char* language;
  const char* saveFailed;
  const char* screenshotSaved;
  const char* screenshotFailed;
};
const Wording wordings[] = {
    {"en", "Your progress could not be saved.", "Screenshot saved: ombrisk-2027.png",
     "The screenshot could not be saved."},
    {"fr", "Votre progression n'a pas pu être enregistrée.",
     "Capture d'écran enregistrée : ombrisk-2027.png",
     "La capture d'écran n'a pas pu être enregistrée."},
    {"es", "No se pudo guardar tu progreso.", "Captura de pantalla guardada: ombrisk-2027.png",
     "No se pudo guardar la captura de pantalla."},
};

TEST_F(Notices, ASaveThatFailsIsToldOnceInThePlayersLanguage) {
  for (const Wording& w : wordings) {
    SCOPED_TRACE(w.language);
    std::error_code ec;
    std::filesystem::remove(storage, ec);
    fresh();
    boot(w.language);
    EXPECT_EQ(noticeText(), "") << "the saves so far went well";
    loseTheStorage();
    game().keeper().save(false);
    EXPECT_EQ(noticeText(), w.saveFailed);
    game().dialogs().notify("something else");
    game().keeper().save(false);
    game().keeper().save(true);
    EXPECT_EQ(noticeText(), "something else") << "told once a run";
  }
}

TEST_F(Notices, ASaveThatFailsAtStartUpIsToldOnceLoadingIsDone) {
  std::filesystem::remove_all(storage);
  std::ofstream(storage) << "a file where the folder should be";
  boot("fr");
  ASSERT_EQ(activeID(), "Welcome");
  EXPECT_EQ(noticeText(), "Votre progression n'a pas pu être enregistrée.");
  game().dialogs().notify("something else");
  game().keeper().save(false);
  EXPECT_EQ(noticeText(), "something else") << "told once a run";
}

TEST_F(Notices, AScreenshotIsToldWithItsFileName) {
  for (const Wording& w : wordings) {
    SCOPED_TRACE(w.language);
    boot(w.language);
    game().dialogs().tellScreenshot("/home/player/Pictures/ombrisk-2027.png");
    EXPECT_EQ(noticeText(), w.screenshotSaved);
    game().dialogs().tellScreenshot({});
    EXPECT_EQ(noticeText(), w.screenshotFailed);
  }
}

}  // namespace
}  // namespace game_test
