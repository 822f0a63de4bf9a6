/*
 * Loads the player's record, completes it and writes it back, then serves reads and changes from
 * memory. Changes reach the file only through save, which addGame calls itself after a finished
 * game. Call open before setting values, because loading replaces the whole record.
 */
#include "game/RecordKeeper.hpp"

#include <utility>
#include <vector>

#include "game/Catalogue.hpp"
#include "game/Dialogs.hpp"
#include "game/PlayerUidStore.hpp"
#include "game/lang/Lang.hpp"
#include "platform/Device.hpp"
#include "platform/Random.hpp"

namespace zandrel::ombrisk {

// The save file borrows _storage, so _storage must stay declared before it: members are built in
// that order and destroyed in reverse.
RecordKeeper::RecordKeeper(const std::filesystem::path& storageDir, std::string saveKey,
                           const lang::Lang& lang, Dialogs& dialogs)
    : _lang(lang),
      _dialogs(dialogs),
      _storage(storageDir),
      _saveFile(_storage, std::move(saveKey)) {}

void RecordKeeper::open(const Catalogue& catalogue) {
  if (_saveFile.load(_record) == SaveFile::Read::Damaged) {
    std::string text = _lang.getLang("error-save");
    // A language file without the text still tells the player, in English.
    _dialogs.alertOnceShown(text.empty() ? "Save file was damaged." : text);
  }
  _record.fillDefaults();
  _record.set("os", platform::Device::platformName());
  std::vector<Record::HighscoreEntry> highscores;
  for (const ModeEntry& entry : catalogue.modes())
    highscores.push_back({entry.name, entry.qualifiedName, entry.storeHighscore});
  _record.moveLegacyHighscores(highscores);
  save(false);
}

void RecordKeeper::ensurePlayerId() {
  platform::SystemRandom idSource;
  // Only the record in memory changes here; the id reaches the file with the next save.
  _record.ensurePlayerId(PlayerUidStore(_storage).playerUid(), idSource);
}

std::optional<nlohmann::json> RecordKeeper::getGlobalVar(const std::string& key) const {
  return _record.get(key);
}

void RecordKeeper::setGlobalVar(const std::string& key, nlohmann::json value) {
  _record.set(key, std::move(value));
}

bool RecordKeeper::option(const std::string& key) const {
  return _record.option(key);
}

long long RecordKeeper::counter(const std::string& key) const {
  return _record.counter(key);
}

double RecordKeeper::totalPoints() const {
  auto value = getGlobalVar("totalPoints");
  // Read directly rather than through counter, so a fraction is kept.
  return value && value->is_number() ? value->get<double>() : 0;
}

void RecordKeeper::save(bool upload) {
  // The write stands first in the condition, so it is tried even after the player has been told of
  // a failure.
  if (!_saveFile.save(_record) && !_saveFailureTold) {
    _saveFailureTold = true;
    std::string text = _lang.getLang("save_failed");
    if (text.empty()) text = "Your progress could not be saved.";
    _dialogs.notifyOnceShown(text, Dialogs::failureSeconds);
  }
  // The upload does not depend on the local write: it goes out even when that failed.
  if (upload && _upload) _upload(_record.vars());
}

void RecordKeeper::setUploader(std::function<void(const nlohmann::json&)> upload) {
  _upload = std::move(upload);
}

void RecordKeeper::addGame(const ModeEntry& entry, int score, double seconds) {
  setGlobalVar("totalTime", double(counter("totalTime")) + seconds);
  std::string highscoreKey = "score-" + entry.qualifiedName;
  auto highscore = getGlobalVar(highscoreKey);
  // A highscore that is missing, null or 0 takes the new score as it is; a set one gives way only
  // to a larger: with 500 stored, 500 changes nothing and 501 replaces it.
  if (entry.storeHighscore && (!Record::isSet(highscore) || counter(highscoreKey) < score)) {
    setGlobalVar(highscoreKey, score);
  }
  _record.add("totalPoints", score);
  save();
}

}  // namespace zandrel::ombrisk
