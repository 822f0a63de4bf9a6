/*
 * Tests the way of a record to disk and back: JSON text, XOR with the repeated key, then Base64.
 * Files are checked with a separate decoder, so a mistake shared by the saving and the loading
 * code cannot cancel itself out. startUp() replays the order of a game start, and most damage
 * tests use it or call load directly after planting a bad file. The remaining tests cover the log
 * lines, saves that cannot be written and the old player id store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordFixture.hpp"
#include "game/PlayerUidStore.hpp"
#include "game/SaveFile.hpp"
#include "game/utils/Base64.hpp"
#include "platform/OutsideData.hpp"
#include "platform/Random.hpp"

namespace {

using nlohmann::json;
using zandrel::ombrisk::PlayerUidStore;
using zandrel::ombrisk::Record;
using zandrel::ombrisk::SaveFile;

// Reads a save file from its format alone: Base64 (standard alphabet, '=' padding, anything else
// skipped) of the JSON text XORed character by character with the repeated key.
std::string independentlyDecoded(const std::string& file, const std::string& key) {
  auto sextet = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : file) {
    int v = sextet(c);
    // Line breaks and '=' carry no bits. Bits left over at the end that do not fill a byte are
    // dropped.
    if (v < 0) continue;
    // At most 12 bits are ever pending, so the mask loses nothing still needed and only keeps old
    // bits from piling up. For "QU" the values 16 and 20 give 12 bits; the upper 8 are 0x41, 'A',
    // and 4 stay for the next character.
    buffer = (buffer << 6 | unsigned(v)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += char(buffer >> bits & 0xFF);
    }
  }
  // XOR undoes itself, so the same step scrambles and unscrambles. The key must not be empty, or
  // the modulo would divide by zero.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ key[i % key.size()]);
  return bytes;
}

// The start-up of the game root, steps "load" to "player id", on the catalogue's two modes.
struct StartUp {
  Record record;
  SaveFile::Read read;
};
StartUp startUp(const platform::Storage& storage, const std::string& key, double draw = 0.5) {
  SaveFile saveFile(storage, key);
  StartUp s{Record(), SaveFile::Read::Missing};
  // Loading comes first because the save below replaces the file; s.read is the only trace of the
  // state it was found in.
  s.read = saveFile.load(s.record);
  s.record.fillDefaults();
  s.record.set("os", "android");
  s.record.moveLegacyHighscores(
      {{"Duzevivaz", "crescendo", true}, {"Vovevazaruv", "vovevazaruv", true}});
  // Saved before the player id is made sure of, so an id made or taken over in this start reaches
  // the file only with the next save.
  saveFile.save(s.record);
  platform::ScriptedRandom random({draw});
  s.record.ensurePlayerId(PlayerUidStore(storage).playerUid(), random);
  return s;
}

class SaveFileTest : public zandrel::ombrisk::testing::RecordFixture {
 protected:
  // What the damaged copies of the save file hold, the oldest first.
  std::vector<std::string> damagedCopies() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name.rfind(std::string(SaveFile::defaultName) + ".damaged", 0) == 0)
        names.push_back(name);
    }
    // Directory iteration has no fixed order. Sorting by name gives the order of age only as long
    // as the names of the copies sort in the order they were made.
    std::sort(names.begin(), names.end());
    std::vector<std::string> contents;
    for (const std::string& name : names) contents.push_back(fileContent(name));
    return contents;
  }
  std::string scrambled(const std::string& text) {
    return zandrel::utils::XORcipher::encode(text, key);
  }
};

// The object is the first level and each list adds one: 3 levels give {"x":[[]]}. At least 2 are
// needed, since 1 would leave "x" without a value and so produce invalid JSON.
std::string nestedRecord(int levels) {
  return "{\"x\":" + std::string(std::size_t(levels - 1), '[') +
         std::string(std::size_t(levels - 1), ']') + "}";
}

TEST_F(SaveFileTest, FirstStartWritesTheDefaultsAndMakesAnIdForTheNextSave) {
  StartUp s = startUp(storage, key, 0.5);
  const json defaults = {{"music", true},         {"sounds", true},  {"invert", false},
                         {"totalPoints", 0},      {"os", "android"}, {"score-crescendo", 0},
                         {"score-vovevazaruv", 0}};
  EXPECT_EQ(s.read, SaveFile::Read::Missing);
  // The file holds no playerUID yet, although the record in memory already has one.
  EXPECT_EQ(json::parse(independentlyDecoded(fileContent(SaveFile::defaultName), key)), defaults);

  json withId = defaults;
  withId["playerUID"] = 1073741823;
  EXPECT_EQ(s.record.vars(), withId);
  ASSERT_TRUE(SaveFile(storage, key).save(s.record));
  EXPECT_EQ(json::parse(independentlyDecoded(fileContent(SaveFile::defaultName), key)), withId);
}

TEST_F(SaveFileTest, FileHoldsOnlyTheBase64OfTheScrambledJson) {
  Record record(
      json{{"music", false}, {"score-crescendo", 4200}, {"totalTime", 12.75}, {"os", "linux"}});
  ASSERT_TRUE(SaveFile(storage, key).save(record));
  const std::string file = fileContent(SaveFile::defaultName);
  // The alphabet check also rules out line breaks, and a length divisible by 4 means that the
  // padding is complete.
  EXPECT_EQ(
      file.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos);
  EXPECT_EQ(file.size() % 4, 0u);
  EXPECT_EQ(independentlyDecoded(file, key), record.toJson());
}

TEST_F(SaveFileTest, RecordComesBackUnchangedWhateverItsCharacters) {
  // The values cover what a text format could lose: characters inside and beyond the 16-bit range,
  // fractions that binary holds exactly, an id that is text, and a key whose value is null.
  Record record(json{{"activePlayerName", "Zo\u00eb \U0001F680"},
                     {"activePlayerId", "g:\u65e5\u672c"},
                     {"totalTime", 61.125},
                     {"music", false},
                     {"playerUID", "legacy-id"},
                     {"score-Duzevivaz", nullptr},
                     {"deaths", 12}});
  ASSERT_TRUE(SaveFile(storage, key).save(record));
  EXPECT_EQ(json::parse(independentlyDecoded(fileContent(SaveFile::defaultName), key)),
            record.vars());

  Record loaded;
  EXPECT_EQ(SaveFile(storage, key).load(loaded), SaveFile::Read::Loaded);
  EXPECT_EQ(loaded.vars(), record.vars());
  EXPECT_EQ(loaded.get("activePlayerName"), json("Zo\u00eb \U0001F680"));
}

TEST_F(SaveFileTest, ReadsFilesOfOtherWriters) {
  const std::string text = "{\"music\":true,\"score-crescendo\":300}";
  const std::string base64 = zandrel::utils::XORcipher::encode(text, key);
  std::string broken;
  // Wraps the Base64 into lines of 76 characters ending in CR LF, as MIME does. substr shortens
  // the last piece by itself.
  for (std::size_t i = 0; i < base64.size(); i += 76) broken += base64.substr(i, 76) + "\r\n";
  writeFile(SaveFile::defaultName, broken);
  Record loaded;
  EXPECT_EQ(SaveFile(storage, key).load(loaded), SaveFile::Read::Loaded);
  EXPECT_EQ(loaded.vars(), json::parse(text));

  // A writer that kept "é" as its own character code, one byte, gets it back as "é".
  std::string latin = "{\"activePlayerName\":\"Ren\xe9\"}";
  // The text is scrambled by hand so that the lone byte 0xE9 goes into the file unchanged.
  // Followed by a quote it is not valid UTF-8, so the loader has to read it as a character code.
  for (std::size_t i = 0; i < latin.size(); ++i) latin[i] = char(latin[i] ^ key[i % key.size()]);
  writeFile(SaveFile::defaultName, zandrel::utils::Base64::encode(latin));
  EXPECT_EQ(SaveFile(storage, key).load(loaded), SaveFile::Read::Loaded);
  EXPECT_EQ(loaded.get("activePlayerName"), json("Ren\u00e9"));
}

TEST_F(SaveFileTest, LogsTheFileAtSaveAndLoadButNotTheRecord) {
  const std::string file = (dir / SaveFile::defaultName).string();
  Record none;
  SaveFile(storage, key).load(none);
  Record record(json{{"music", true}, {"totalPoints", 10}});
  SaveFile(storage, key).save(record);
  Record loaded;
  SaveFile(storage, key).load(loaded);
  // Comparing the whole list shows that nothing else is logged. The record appears only as its
  // number of keys.
  EXPECT_EQ(logged, (std::vector<std::string>{"LOAD GAME: " + file + " (none yet), an empty record",
                                              "SAVE GAME TO: " + file,
                                              "LOAD GAME: " + file + " (2 keys)"}));
}

// What a damaged save decoded to is logged, made safe: its control characters cannot forge lines
// and its invalid bytes reach no log reader.
TEST_F(SaveFileTest, ADamagedSavesDecodedTextIsLoggedMadeSafe) {
  // The text after the closing brace makes the JSON invalid. It holds a forged log line, a
  // terminal escape sequence, a two-byte character with a wrong second byte and an encoded
  // surrogate, which UTF-8 forbids.
  writeFile(SaveFile::defaultName,
            scrambled("{\"a\":1}\r\nFAKE: SAVE GAME TO: {}\x1b[2J\xc3\x28\xed\xa0\x80"));
  Record record;
  EXPECT_EQ(SaveFile(storage, key).load(record), SaveFile::Read::Damaged);
  const auto decoded = linesStartingWith("DECODED:");
  ASSERT_EQ(decoded.size(), 1u);
  const std::string forged = "DECODED:{\"a\":1}\\r\\nFAKE: SAVE GAME TO: {}\\x1b[2J";
  // Only the readable beginning is compared, with CR, LF and ESC written out as visible escapes.
  // What stands in for the invalid bytes is left open, apart from the checks below.
  EXPECT_EQ(decoded[0].substr(0, forged.size()), forged);
  EXPECT_TRUE(linesStartingWith("FAKE").empty());
  for (const std::string& line : logged) {
    EXPECT_TRUE(platform::isValidUtf8(line)) << line;
    EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
  }
}

TEST_F(SaveFileTest, DamagedFileIsSetAsideAndReplacedByTheNewRecord) {
  // An empty file counts as damaged, not as missing. "Z" supplies 6 bits, too few for one byte.
  // The list and the number are valid JSON, but a save must be an object.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not Base64", "Z"},
      {"not JSON", scrambled("{\"music\":tru")},
      {"a list", scrambled("[1,2,3]")},
      {"a number", scrambled("42")},
      {"scrambled with another key",
       zandrel::utils::XORcipher::encode("{\"music\":false}", "another key")},
  };
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    writeFile(SaveFile::defaultName, content);
    StartUp s = startUp(storage, key);
    EXPECT_EQ(s.read, SaveFile::Read::Damaged);
    EXPECT_EQ(s.record.get("music"), json(true));  // the empty record got its defaults
    ASSERT_FALSE(damagedCopies().empty());
    // The copies pile up over the cases, so the newest one must hold the raw content of this case.
    EXPECT_EQ(damagedCopies().back(), content);

    // The start-up save left a good file: the next start reads it without a word.
    Record next;
    EXPECT_EQ(SaveFile(storage, key).load(next), SaveFile::Read::Loaded);
    EXPECT_EQ(next.get("os"), json("android"));
  }
}

TEST_F(SaveFileTest, EachDamagedSaveKeepsACopyOfItsOwnTheTenNewestAtMost) {
  std::vector<std::string> damaged;
  for (int i = 0; i < 12; ++i) {
    damaged.push_back("damaged save " + std::to_string(i));
    writeFile(SaveFile::defaultName, damaged.back());
    EXPECT_EQ(startUp(storage, key).read, SaveFile::Read::Damaged);
  }
  // Twelve damaged saves leave numbers 2 to 11: the two oldest copies are gone, though all twelve
  // are still reported in the log.
  EXPECT_EQ(damagedCopies(), std::vector<std::string>(damaged.begin() + 2, damaged.end()));
  EXPECT_EQ(
      linesStartingWith("SAVE FILE DAMAGED: " + (dir / SaveFile::defaultName).string()).size(),
      12u);
}

TEST_F(SaveFileTest, SavesNestedTooDeepOrTooLargeAreDamagedAndNeverReadWhole) {
  // The text value alone has maxBytes characters, and Base64 makes the file a third larger still.
  const std::string large = "{\"x\":\"" + std::string(SaveFile::maxBytes, 'a') + "\"}";
  struct Case {
    const char* what;
    std::string content;
    SaveFile::Read read;
  } cases[] = {
      {"64 levels", scrambled(nestedRecord(64)), SaveFile::Read::Loaded},
      {"65 levels", scrambled(nestedRecord(65)), SaveFile::Read::Damaged},
      {"50,000 levels", scrambled(nestedRecord(50000)), SaveFile::Read::Damaged},
      {"larger than the limit", scrambled(large), SaveFile::Read::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(SaveFile::defaultName, c.content);
    // The counts below are for one load, so lines of earlier cases must go.
    logged.clear();
    Record record;
    EXPECT_EQ(SaveFile(storage, key).load(record), c.read);
    if (c.read == SaveFile::Read::Damaged) {
      EXPECT_EQ(
          linesStartingWith("SAVE FILE DAMAGED: " + (dir / SaveFile::defaultName).string()).size(),
          1u);
      ASSERT_FALSE(damagedCopies().empty());
      EXPECT_EQ(damagedCopies().back(), c.content);
    }
    EXPECT_EQ(linesStartingWith("LOAD GAME: ").size(), 1u);
  }
}

TEST_F(SaveFileTest, SaveThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
  platform::Storage nowhere(dir / "missing-folder");
  Record record(json{{"music", true}});
  // Starts as true, so the check below passes only if save returned false instead of throwing.
  bool written = true;
  EXPECT_NO_THROW(written = SaveFile(nowhere, key).save(record));
  EXPECT_FALSE(written);
  // The attempt is logged even when it fails; the failure then gets a line of its own.
  EXPECT_EQ(linesStartingWith("SAVE GAME TO: ").size(), 1u);
  EXPECT_EQ(linesStartingWith("SAVE FAILED: ").size(), 1u);
}

TEST_F(SaveFileTest, OldPlayerIdStoreIsReadButNeverWritten) {
  const std::string store = "{\"player_uid\": 987654321, \"other\": true}";
  writeFile(PlayerUidStore::name, store);
  StartUp s = startUp(storage, key);
  EXPECT_EQ(s.record.get("playerUID"), json(987654321));
  // This save puts the id taken over into the save file, while the old store must stay the same
  // byte for byte.
  SaveFile(storage, key).save(s.record);
  EXPECT_EQ(fileContent(PlayerUidStore::name), store);

  // Each of these must read as no id. The last one holds a usable player_uid of 5 but is too
  // large, so the size limit comes before the content.
  const std::string cases[] = {
      "",
      "not json",
      "[987]",
      "{\"uid\": 5}",
      "{\"player_uid\": " + nestedRecord(50000) + "}",
      "{\"player_uid\": 5, \"x\": \"" + std::string(PlayerUidStore::maxBytes, 'a') + "\"}"};
  for (const std::string& content : cases) {
    // Two of the contents are very long, so only their beginning is shown in a failure message.
    SCOPED_TRACE(content.substr(0, 40));
    writeFile(PlayerUidStore::name, content);
    EXPECT_EQ(PlayerUidStore(storage).playerUid(), std::nullopt);
  }
  // With the store gone, a whole start must not bring it back.
  std::filesystem::remove(dir / PlayerUidStore::name);
  startUp(storage, key);
  EXPECT_FALSE(storage.exists(PlayerUidStore::name));
}

}  // namespace
