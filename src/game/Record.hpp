#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Random;
}

namespace zandrel::ombrisk {

// The player's record: one map from text keys to values (booleans, integers, floating-point
// numbers, texts or null). A key never set is missing; setting null keeps the key with null.
//
// How the game root is meant to use the record, the save file and the settings at start-up:
//
//   std::string error;
//   auto settings = Settings::load(installDir / "assets/settings.json", error);   // or --settings
//   if (!settings) { log(error); stop; }
//   lang.loadForLanguage(installDir, languageCode);          // before anything looks a text up
//   platform::Storage storage(storageDir);
//   SaveFile saveFile(storage, settings->saveKey());
//   Record record;
//   if (saveFile.load(record) == SaveFile::Read::Damaged)      // logs DECODED: and LOAD GAME:
//     show an alert with lang.getLang("error-save") and one button "OK";
//   record.fillDefaults();                                   // music, sounds, invert, totalPoints
//   record.set("os", platform::Device::platformName());      // "android" / "linux"
//   record.moveLegacyHighscores(entries);                    // from the mode catalogue
//   saveFile.save(record);                                   // save(false): no upload
//   ... queue and start the asset loading ...
//   record.ensurePlayerId(PlayerUidStore(storage).playerUid(), a system-seeded source);
//
// Later saves are `saveFile.save(record)`; when the save uploads, the body of the upload is
// "datas=" + record.toJson(), the very text that went into the file.
class Record {
 public:
  // One catalogue entry, as far as highscores go.
  struct HighscoreEntry {
    std::string name;           // "Duzevivaz": its "score-Duzevivaz" is the key of earlier versions
    std::string qualifiedName;  // "crescendo": "score-crescendo" holds the highscore
    bool storeHighscore = true;
  };

  Record() = default;
  // Takes the object's keys; anything else than an object gives an empty record.
  explicit Record(nlohmann::json object);

  // The value under `key`, or nullopt when it is missing.
  std::optional<nlohmann::json> get(std::string_view key) const;
  // Stores the value, replacing any earlier one. Does not save.
  void set(std::string_view key, nlohmann::json value);
  bool has(std::string_view key) const;
  // The map itself, a JSON object.
  const nlohmann::json& vars() const { return _vars; }
  nlohmann::json& vars() { return _vars; }

  // An option is on only when it holds true; missing, null, false, 0 and anything else are off.
  bool option(std::string_view key) const;
  // A counter as an integer: missing, null and values that are not numbers count 0; a fraction
  // is cut toward zero and a number beyond the integer range is held at its nearest end.
  long long counter(std::string_view key) const;
  // Reads the counter, adds 1 (stopping at the largest integer) and writes it back.
  long long increment(std::string_view key);
  // Reads the counter, adds `amount` (held at the largest and smallest integers) and writes it
  // back.
  long long add(std::string_view key, long long amount);
  // A stored value read as a counter is, by the rules of counter().
  static long long integerOf(const nlohmann::json& value);
  // Comparisons of a stored number with a threshold; false when the value is missing or is not
  // a number.
  bool greaterThan(std::string_view key, long long threshold) const;
  bool atLeast(std::string_view key, long long threshold) const;

  // Whether the value is set in the loose sense of the earlier versions: anything but missing,
  // null, false and the number 0.
  static bool isSet(const std::optional<nlohmann::json>& value);

  // Start-up: "music" true, "sounds" true, "invert" false, "totalPoints" 0, each only where the
  // key is missing or null, so a stored false stays false.
  void fillDefaults();
  // Start-up: for each entry that keeps a highscore and whose "score-<qualifiedName>" is missing
  // or null, moves a set "score-<name>" of an earlier version to it (the old key then holds
  // null), or else sets the new key to 0.
  void moveLegacyHighscores(const std::vector<HighscoreEntry>& entries);
  // Start-up: when "playerUID" is missing or null, takes the id kept by earlier versions when it
  // is set, unchanged, or else a random integer from 0 to 2,147,483,646. Does not save.
  void ensurePlayerId(const std::optional<nlohmann::json>& legacyId, platform::Random& random);

  // The record as one line of JSON, in ASCII (other characters as \u escapes), so the text goes
  // through the one-byte-per-character save file and any reader unchanged. Invalid UTF-8 in a
  // stored text is replaced, never thrown on.
  std::string toJson() const;

 private:
  nlohmann::json _vars = nlohmann::json::object();
};

}  // namespace zandrel::ombrisk
