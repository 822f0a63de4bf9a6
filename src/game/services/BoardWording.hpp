#pragma once

#include <map>
#include <string>
#include <vector>

namespace zandrel::lang {
class Lang;
}

namespace zandrel::ombrisk {
struct ModeEntry;
struct Settings;
}  // namespace zandrel::ombrisk

namespace zandrel::ombrisk::services {

// The words of the leaderboard view in the player's language: each board's title, each
// achievement named with what earns it, and the view's headings. An id without words shows as
// it stands.
struct BoardWording {
  std::map<std::string, std::string> boardTitles;       // leaderboard id -> title
  std::map<std::string, std::string> achievementNames;  // achievement id -> words
  std::string topScores = "Top scores";
  std::string noScore = "No score yet";
  std::string achievements = "Achievements";
  std::string noAchievement = "No achievement yet";
  std::string closeHint = "Tap or press back to close";
  std::string watch = "watch";  // before a kept game that can be watched again

  std::string boardTitle(const std::string& leaderboardId) const;
  std::string achievementName(const std::string& achievementId) const;
};

// The words for the catalogue's boards and achievements, from the language table.
BoardWording makeBoardWording(const lang::Lang& lang, const std::vector<ModeEntry>& modes,
                              const Settings& settings);

// 10000 as "10,000": digits in threes with the language's separator.
std::string groupedNumber(long long value, const std::string& separator);

}  // namespace zandrel::ombrisk::services
