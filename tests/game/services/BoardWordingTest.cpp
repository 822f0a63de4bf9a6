/*
 * Checks how board and achievement ids are turned into words. groupedNumber() is tested by itself,
 * then the wording is built from each shipped language file with one mode and one kill
 * achievement, and its results are compared with the expected texts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/Catalogue.hpp"
#include "game/Settings.hpp"
#include "game/lang/Lang.hpp"
#include "game/services/BoardWording.hpp"

namespace {

using zandrel::ombrisk::services::groupedNumber;

TEST(BoardWording, NumbersAreGroupedInThreesWithTheLanguagesSeparator) {
  struct Case {
    long long value;
    const char* separator;
    const char* text;
  };
  // Groups are counted from the right, so the first may be shorter, as in 1,234,567. 999 gets no
  // separator, and the minus sign of -50,000 takes no part in the grouping.
  const Case cases[] = {
      {0, ",", "0"},          {999, ",", "999"},           {1000, ",", "1,000"},
      {10000, ".", "10.000"}, {1234567, ",", "1,234,567"}, {-50000, ",", "-50,000"}};
  for (const Case& c : cases) EXPECT_EQ(groupedNumber(c.value, c.separator), c.text) << c.value;
}

// The shipped language files name every board and achievement of the catalogue in words.
TEST(BoardWording, TheShippedFilesNameTheBoardsAndTheAchievements) {
  zandrel::ombrisk::ModeEntry mode;
  mode.name = "Duzevivaz";
  mode.leaderbordId = "board-classic";
  mode.achievements = {"a-played", "a-1000", "a-10000", "a-50000"};
  zandrel::ombrisk::Settings settings;
  // The key is the kind destroyed and the value the achievement's id, so "a-statys" must come out
  // as the kills text.
  settings.killAchievements = {{"statys", "a-statys"}};
  struct Case {
    const char* file;
    const char* points;
    const char* kills;
    const char* scores;
    const char* watch;
  };
  // The French texts need U+00A0, a no-break space, inside the number; an ordinary space would
  // look alike and still fail the comparison.
  const Case cases[] = {
      {"lang-en.xml", "Duzevivaz: 10,000 points", "10,000 Statys destroyed", "Top scores", "watch"},
      {"lang-fr.xml", "Duzevivaz : 10\u00a0000 points", "10\u00a0000 Statys détruits",
       "Meilleurs scores", "revoir"},
      {"lang-es.xml", "Duzevivaz: 10.000 puntos", "10.000 Statys destruidos",
       "Mejores puntuaciones", "ver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    zandrel::lang::Lang lang;
    lang.load(std::filesystem::path(OMBRISK_SOURCE_DIR) / "assets/xml" / c.file);
    auto wording = zandrel::ombrisk::services::makeBoardWording(lang, {mode}, settings);
    // The title is the mode's name in capitals, found through the board id.
    EXPECT_EQ(wording.boardTitle("board-classic"), "DUZEVIVAZ");
    EXPECT_EQ(wording.achievementName("a-10000"), c.points);
    EXPECT_EQ(wording.achievementName("a-statys"), c.kills);
    EXPECT_EQ(wording.topScores, c.scores);
    EXPECT_EQ(wording.watch, c.watch);
    // Here just the presence of the mode's name is checked, since the sentence around it differs
    // by language.
    EXPECT_NE(wording.achievementName("a-played").find("Duzevivaz"), std::string::npos);
    // An id that the catalogue does not know shows as it stands.
    EXPECT_EQ(wording.achievementName("a-unknown"), "a-unknown");
    EXPECT_EQ(wording.boardTitle("board-unknown"), "board-unknown");
  }
}

}  // namespace
