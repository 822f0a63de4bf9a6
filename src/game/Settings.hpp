#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::ombrisk {

// What differs between builds and deployments, read from assets/settings.json (or the file given
// with --settings): the pieces of the save-scrambler key, the game-services ids and the web
// endpoints. Nothing of it is compiled in.
//
//   {
//     "saveKeyPieces": ["<14 printable ASCII>", "...", "...", "..."],
//     "gameServices": {
//       "clientId": "...",
//       "modes": { "<qualifiedName>": { "leaderboard": "...", "achievements": ["", "", "", ""] } },
//       "killAchievements": { "statys": "...", ... one per kill counter ... }
//     },
//     "endpoints": { "tracking": "https://host", "saves": "https://host" },  ("": none)
//     "leaderboardService": "https://host",  (optional; "" or absent: no world board)
//     "httpTimeoutMs": 10000
//   }
struct Settings {
  // The ids of one catalogue entry. An empty leaderboard id means the mode has none.
  struct ModeIds {
    std::string leaderboard;
    std::vector<std::string> achievements;  // played, 1,000, 10,000, 50,000 points
  };

  // The kill counters that carry an achievement, in the order the game unlocks them.
  static constexpr std::array<std::string_view, 7> killCounters = {
      "statys", "linearys", "followys", "rapidys", "splittys", "bouncys", "smartys"};

  // A settings file is about a kilobyte; a larger one is refused unread.
  static constexpr std::size_t maxBytes = 1024 * 1024;

  // Reads and checks the file. On any fault returns nullopt and sets `error` to one line that
  // names the file and what is wrong with it (missing, a directory, too large, bad JSON or
  // nested too deep, a missing or wrong field).
  static std::optional<Settings> load(const std::filesystem::path& file, std::string& error);

  // The 112-character key: the pieces joined fourth, third, second, first, first, second,
  // third, fourth.
  std::string saveKey() const;
  // The ids of the entry with this qualifiedName, or nullptr when the settings have none.
  const ModeIds* modeIds(std::string_view qualifiedName) const;
  // Full endpoint URLs: the base URL with the service's path; empty where the settings name no
  // endpoint, and then nothing is sent there.
  std::string trackingUrl() const {
    return trackingBaseUrl.empty() ? "" : trackingBaseUrl + "/api/track/ombrisk";
  }
  std::string savesUrl() const {
    return savesBaseUrl.empty() ? "" : savesBaseUrl + "/services/saves/";
  }

  std::array<std::string, 4> saveKeyPieces;
  std::string gameServicesClientId;
  std::map<std::string, ModeIds, std::less<>> modes;                 // by qualifiedName
  std::map<std::string, std::string, std::less<>> killAchievements;  // kill counter -> id
  std::string trackingBaseUrl;  // scheme and host, no trailing slash; empty: none
  std::string savesBaseUrl;
  // The score service of the world board (scheme and host); empty: scores go nowhere.
  std::string leaderboardService;
  int httpTimeoutMs = 10000;
};

}  // namespace zandrel::ombrisk
