/*
 * Keeps score boards and unlocked achievements in memory and carries them to and from one JSON
 * file. load() feeds the file's entries through addScore() and unlock(), the same calls that take
 * new results, so the order, duplicate and size rules hold for data from disk too. The _unlocked
 * set is not written; unlock() rebuilds it beside _achievements. Changes do not save themselves:
 * both calls return whether something changed, and the caller decides when to call save().
 */
#include "game/services/LocalServicesStore.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"

namespace zandrel::ombrisk::services {

namespace {

using nlohmann::json;

bool isText(const json& object, const char* key) {
  // contains() comes first: operator[] on a const object with a missing key is undefined
  // behaviour.
  return object.contains(key) && object[key].is_string();
}

}  // namespace

LocalServicesStore::LocalServicesStore(std::filesystem::path storageDir)
    : _storage(std::move(storageDir)) {}

bool LocalServicesStore::load() {
  _boards.clear();
  _achievements.clear();
  _unlocked.clear();
  if (!_storage.exists(fileName)) return true;
  std::optional<std::string> text = _storage.read(fileName, maxBytes);
  // Taken now, because setAside() below reports its own failure through the same lastError().
  std::string why = text ? "" : _storage.lastError();
  std::optional<json> parsed = text ? platform::parseJson(*text, &why) : std::nullopt;
  if (!parsed || !parsed->is_object()) {
    std::string file = (_storage.dir() / fileName).string();
    auto aside = _storage.setAside(fileName);
    platform::log(
        "game services file " + file + " damaged (" + (why.empty() ? "not a JSON object" : why) +
        "), " +
        (aside ? "set aside as " + *aside : "could not keep a copy: " + _storage.lastError()));
    return false;
  }
  const json& root = *parsed;
  if (root.contains("leaderboards") && root["leaderboards"].is_object()) {
    for (const auto& [board, entries] : root["leaderboards"].items()) {
      if (!entries.is_array()) continue;
      for (const json& entry : entries) {
        // A score written as 12.5 or 1e4 is parsed as a float, so its entry is skipped.
        if (!entry.is_object() || !entry.contains("score") || !entry["score"].is_number_integer() ||
            !isText(entry, "player") || !isText(entry, "date")) {
          continue;
        }
        // An unsigned value too large for long long turns negative here, and addScore() refuses
        // it.
        addScore(board, {entry["score"].get<long long>(), entry["player"].get<std::string>(),
                         entry["date"].get<std::string>()});
      }
    }
  }
  if (root.contains("achievements") && root["achievements"].is_array()) {
    for (const json& entry : root["achievements"]) {
      if (entry.is_object() && isText(entry, "id") && isText(entry, "date")) {
        unlock(entry["id"].get<std::string>(), entry["date"].get<std::string>());
      }
    }
  }
  return true;
}

bool LocalServicesStore::save() const {
  // Starts as an object so that a store without boards writes {} and not null.
  json boards = json::object();
  for (const auto& [board, scores] : _boards) {
    json entries = json::array();
    for (const Score& s : scores)
      entries.push_back({{"score", s.score}, {"player", s.player}, {"date", s.date}});
    boards[board] = std::move(entries);
  }
  json achievements = json::array();
  for (const Achievement& a : _achievements)
    achievements.push_back({{"id", a.id}, {"date", a.date}});
  json root = {{"leaderboards", std::move(boards)}, {"achievements", std::move(achievements)}};
  if (_storage.write(fileName, platform::dumpJson(root, 2))) return true;
  platform::log(std::string("cannot write ") + fileName + ": " + _storage.lastError());
  return false;
}

bool LocalServicesStore::addScore(const std::string& leaderboardId, const Score& score) {
  // Refused before the _boards lookup below, which creates a missing board, so no empty board is
  // left behind.
  if (leaderboardId.empty() || score.score <= 0) return false;
  std::vector<Score>& board = _boards[leaderboardId];
  bool known = std::any_of(board.begin(), board.end(), [&](const Score& s) {
    return s.score == score.score && s.player == score.player;
  });
  if (known) return false;
  // Below every score at least as high: of two equal scores the earlier one stays on top.
  auto at = std::find_if(board.begin(), board.end(),
                         [&](const Score& s) { return s.score < score.score; });
  // On a full board a score equal to or below the last one lands at index 10 and is refused; one
  // that lands at index 3 goes in, and the eleventh entry is cut off below.
  if (std::size_t(at - board.begin()) >= maxScores) return false;
  board.insert(at, score);
  if (board.size() > maxScores) board.resize(maxScores);
  return true;
}

bool LocalServicesStore::unlock(const std::string& achievementId, const std::string& date) {
  // A repeated unlock stops here, so the first date stays.
  if (achievementId.empty() || !_unlocked.insert(achievementId).second) return false;
  _achievements.push_back({achievementId, date});
  return true;
}

const std::vector<LocalServicesStore::Score>& LocalServicesStore::scores(
    const std::string& leaderboardId) const {
  // Static, so the reference returned for an unknown board outlives the call.
  static const std::vector<Score> none;
  auto it = _boards.find(leaderboardId);
  return it == _boards.end() ? none : it->second;
}

bool LocalServicesStore::isUnlocked(const std::string& achievementId) const {
  return _unlocked.count(achievementId) != 0;
}

}  // namespace zandrel::ombrisk::services
