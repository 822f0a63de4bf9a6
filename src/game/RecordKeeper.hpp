#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/Record.hpp"
#include "game/SaveFile.hpp"
#include "platform/Storage.hpp"

namespace zandrel::lang {
class Lang;
}

namespace zandrel::ombrisk {

class Catalogue;
class Dialogs;
struct ModeEntry;

// The player's record and its save file in the private storage folder. The first save of a run
// that cannot be written tells the player so in a notice (after loading, when it fails before);
// the game goes on either way, and every later save tries again.
class RecordKeeper {
 public:
  // The save file is scrambled with `saveKey`. `lang` and `dialogs` are borrowed and outlive
  // the keeper.
  RecordKeeper(const std::filesystem::path& storageDir, std::string saveKey, const lang::Lang& lang,
               Dialogs& dialogs);

  // Reads the save file (a damaged one is set aside and the player told once the menu shows),
  // completes the record with its defaults and the catalogue's highscore keys, and writes it
  // back without upload.
  void open(const Catalogue& catalogue);
  // Gives the record its player id, taken over from an earlier version's store when there is
  // one, otherwise drawn apart from the games' own sources, which only the simulation sees.
  void ensurePlayerId();

  // A missing key reads as nullopt; null, booleans, numbers and texts as stored.
  std::optional<nlohmann::json> getGlobalVar(const std::string& key) const;
  void setGlobalVar(const std::string& key, nlohmann::json value);
  Record& record() { return _record; }
  const Record& record() const { return _record; }
  // An option is on only when it holds true.
  bool option(const std::string& key) const;
  // A counter: an integer, with missing or null (or anything that is not a number) as 0.
  long long counter(const std::string& key) const;
  // The lifetime total of points, 0 when there is none; it picks the ship's look.
  double totalPoints() const;

  // Saves the whole record; with upload, hands it to the uploader too.
  void save(bool upload = true);
  // Called with the record's values by every save with upload; empty: nothing is uploaded.
  void setUploader(std::function<void(const nlohmann::json& vars)> upload);

  // A finished game of `entry`: its time and points go into the totals, a better score
  // becomes the mode's highscore, and the record is saved with upload.
  void addGame(const ModeEntry& entry, int score, double seconds);

 private:
  const lang::Lang& _lang;
  Dialogs& _dialogs;
  platform::Storage _storage;
  SaveFile _saveFile;
  Record _record;
  std::function<void(const nlohmann::json&)> _upload;
  bool _saveFailureTold = false;
};

}  // namespace zandrel::ombrisk
