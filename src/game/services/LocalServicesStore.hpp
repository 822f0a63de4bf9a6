#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Storage.hpp"

namespace zandrel::ombrisk::services {

// What the desktop's own game service remembers, in one JSON file of the storage directory:
// the best scores of each leaderboard and the unlocked achievements.
//
//   { "leaderboards": { "<id>": [ { "score": 12000, "player": "ann", "date": "..." }, ... ] },
//     "achievements": [ { "id": "<id>", "date": "..." }, ... ] }
//
// Dates are UTC, ISO 8601 ("2024-05-01T18:30:00Z").
class LocalServicesStore {
 public:
  static constexpr const char* fileName = "gameservices.json";
  // Ten scores a board and a few achievements fill some kilobytes; a larger file is refused as
  // damaged.
  static constexpr std::size_t maxBytes = 8 * 1024 * 1024;
  // A board keeps this many scores, the highest first.
  static constexpr std::size_t maxScores = 10;

  struct Score {
    long long score = 0;
    std::string player;
    std::string date;
    bool operator==(const Score&) const = default;
  };
  struct Achievement {
    std::string id;
    std::string date;
    bool operator==(const Achievement&) const = default;
  };

  explicit LocalServicesStore(std::filesystem::path storageDir);

  // Reads the file, in time linear in its size. No file: an empty store. A file that cannot be
  // read, is too large or is not such a JSON object is set aside as a damaged copy of its own
  // (platform::Storage::setAside, so that no later save replaces the only copy) and the store
  // starts empty; entries of the wrong shape are skipped. Returns false when the file was
  // damaged.
  bool load();
  // Writes the whole store atomically. Returns false (and logs why) when it cannot.
  bool save() const;

  // Adds a score to its board, below the scores at least as high, and keeps the best
  // `maxScores`. Scores of 0 or less, and a score the same player already has on the board, are
  // not added. Returns whether the board changed.
  bool addScore(const std::string& leaderboardId, const Score& score);
  // Returns whether the achievement was newly unlocked.
  bool unlock(const std::string& achievementId, const std::string& date);

  // The board's scores, the highest first (empty for an unknown board).
  const std::vector<Score>& scores(const std::string& leaderboardId) const;
  // In the order they were unlocked.
  const std::vector<Achievement>& achievements() const { return _achievements; }
  bool isUnlocked(const std::string& achievementId) const;

 private:
  platform::Storage _storage;
  std::map<std::string, std::vector<Score>> _boards;
  std::vector<Achievement> _achievements;
  std::unordered_set<std::string> _unlocked;  // the ids of _achievements
};

}  // namespace zandrel::ombrisk::services
