/*
 * Builds the table of words that a leaderboard view shows. makeBoardWording() takes each heading
 * and sentence pattern from the language table or an English fallback, then fills the patterns for
 * every mode and every kill achievement and files the results under their ids. The lookups
 * boardTitle() and achievementName() read those maps afterwards and need no language table.
 */
#include "game/services/BoardWording.hpp"

#include <cctype>

#include "game/Catalogue.hpp"
#include "game/Settings.hpp"
#include "game/lang/Lang.hpp"

namespace zandrel::ombrisk::services {

namespace {

// The text with every "{name}" replaced by its value.
std::string filled(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + name + "}";
    // The search goes on behind the inserted value, so a value that contains its own mark cannot
    // loop forever.
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}

std::string upper(std::string text) {
  // std::toupper is undefined for negative values other than EOF, and a plain char may be
  // negative, hence the cast.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "statys" -> "Statys".
std::string capitalised(std::string text) {
  if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// The text of a key, or the English fallback when the table lacks it.
std::string word(const lang::Lang& lang, const char* key, const std::string& fallback) {
  std::string text = lang.getLang(key);
  return text.empty() ? fallback : text;
}

}  // namespace

std::string groupedNumber(long long value, const std::string& separator) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits is left: in 10000 that is at i = 2
    // with three left, giving "10,000". The test for i > 0 keeps "100" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string BoardWording::boardTitle(const std::string& leaderboardId) const {
  auto it = boardTitles.find(leaderboardId);
  return it == boardTitles.end() ? leaderboardId : it->second;
}

std::string BoardWording::achievementName(const std::string& achievementId) const {
  auto it = achievementNames.find(achievementId);
  return it == achievementNames.end() ? achievementId : it->second;
}

BoardWording makeBoardWording(const lang::Lang& lang, const std::vector<ModeEntry>& modes,
                              const Settings& settings) {
  BoardWording w;
  // The defaults set in the struct serve as the fallbacks, so the English headings are written
  // down only there.
  w.topScores = word(lang, "leaderboard_scores", w.topScores);
  w.noScore = word(lang, "leaderboard_no_score", w.noScore);
  w.achievements = word(lang, "leaderboard_achievements", w.achievements);
  w.noAchievement = word(lang, "leaderboard_no_achievement", w.noAchievement);
  w.closeHint = word(lang, "leaderboard_close", w.closeHint);
  w.watch = word(lang, "leaderboard_watch", w.watch);
  const std::string separator = word(lang, "thousands_separator", ",");
  const std::string played = word(lang, "achievement_played", "{mode}: first game");
  const std::string points = word(lang, "achievement_points", "{mode}: {points} points");
  const std::string kills = word(lang, "achievement_kills", "{count} {enemy} destroyed");

  for (const ModeEntry& mode : modes) {
    if (!mode.leaderbordId.empty()) w.boardTitles[mode.leaderbordId] = upper(mode.name);
    // The four ids are read by position: the first game, then 1000, 10000 and 50000 points. A mode
    // with another number of ids keeps its board title, but its achievements get no words here.
    if (mode.achievements.size() != 4) continue;
    w.achievementNames[mode.achievements[0]] = filled(played, {{"mode", mode.name}});
    const long long thresholds[3] = {1000, 10000, 50000};
    for (int i = 0; i < 3; ++i) {
      w.achievementNames[mode.achievements[std::size_t(i) + 1]] = filled(
          points, {{"mode", mode.name}, {"points", groupedNumber(thresholds[i], separator)}});
    }
  }
  // These come last, so an id that a mode also uses ends up with the kill wording.
  for (const auto& [kind, id] : settings.killAchievements)
    w.achievementNames[id] =
        filled(kills, {{"count", groupedNumber(10000, separator)}, {"enemy", capitalised(kind)}});
  return w;
}

}  // namespace zandrel::ombrisk::services
