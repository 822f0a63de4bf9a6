/*
 * Pins down how Record reads, changes and serialises loosely typed JSON values. Most tests start
 * from one record that holds a value of each kind and run a table of keys and expected results
 * against it. The later tests cover the steps that bring a loaded record up to date: filling in
 * defaults, moving old highscore keys and making sure of a player id. No file is touched; the
 * stored id and the random draw are passed in.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>

#include "game/Record.hpp"
#include "platform/Random.hpp"

namespace {

using nlohmann::json;
using zandrel::ombrisk::Record;

// Every kind a record value can hold, under its own key; "missing" is never set.
Record everyKind() {
  return Record(json{{"true", true},
                     {"false", false},
                     {"null", nullptr},
                     {"zero", 0},
                     {"seven", 7},
                     {"negative", -7},
                     {"fraction", 3.9},
                     {"negativeFraction", -3.9},
                     {"text", "12"},
                     {"huge", 1e300},
                     {"hugeNegative", -1e300},
                     {"hugeUnsigned", std::numeric_limits<unsigned long long>::max()},
                     {"exactly", 10000},
                     {"justAbove", 10000.5}});
}

TEST(Record, OptionsAreOnOnlyWhenTrue) {
  Record record = everyKind();
  EXPECT_TRUE(record.option("true"));
  // Only a JSON true switches an option on. Values that many languages treat as true, such as 7 or
  // "12", leave it off.
  for (const char* key : {"false", "null", "zero", "seven", "text", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(record.option(key));
  }
}

TEST(Record, CountersReadAnyValueAsAnInteger) {
  Record record = everyKind();
  // Fractions are cut towards zero, so -3.9 gives -3 and not -4. Numbers beyond the range of long
  // long stop at its nearest end: 1e300 and the largest unsigned value both give the maximum. Text
  // is not parsed, so "12" counts as 0.
  const std::pair<const char*, long long> cases[] = {
      {"missing", 0},
      {"null", 0},
      {"true", 0},
      {"text", 0},
      {"zero", 0},
      {"seven", 7},
      {"negative", -7},
      {"fraction", 3},
      {"negativeFraction", -3},
      {"huge", std::numeric_limits<long long>::max()},
      {"hugeNegative", std::numeric_limits<long long>::min()},
      {"hugeUnsigned", std::numeric_limits<long long>::max()},
  };
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(record.counter(key), expected);
  }
}

TEST(Record, IncrementWritesTheCounterBackAsAnInteger) {
  Record record = everyKind();
  // The old value is first read as a counter and then raised by one: 3.9 becomes 3 and then 4,
  // while the text "12" becomes 0 and then 1. The maximum stays where it is instead of
  // overflowing.
  EXPECT_EQ(record.increment("missing"), 1);
  EXPECT_EQ(record.increment("null"), 1);
  EXPECT_EQ(record.increment("fraction"), 4);
  EXPECT_EQ(record.increment("text"), 1);
  EXPECT_EQ(record.increment("huge"), std::numeric_limits<long long>::max());
  EXPECT_EQ(record.get("fraction"), json(4));
  // nlohmann::json compares 1 and 1.0 as equal, so the stored kind needs a check of its own.
  EXPECT_TRUE(record.get("missing")->is_number_integer());
}

TEST(Record, AddingHoldsAtTheEndsOfTheIntegers) {
  constexpr long long largest = std::numeric_limits<long long>::max();
  constexpr long long smallest = std::numeric_limits<long long>::min();
  Record record = everyKind();
  // Signed overflow is undefined in C++, so sums must stop at the limits. In the last case -7 plus
  // the smallest value would fall below the range and stays at the smallest. "hugeUnsigned" is
  // already cut to the largest value before 9 is added.
  const std::tuple<const char*, long long, long long> cases[] = {
      {"seven", 5, 12},
      {"missing", 300, 300},
      {"huge", 1, largest},
      {"hugeUnsigned", 9, largest},
      {"hugeNegative", -1, smallest},
      {"negative", smallest, smallest},
  };
  for (const auto& [key, amount, sum] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(record.add(key, amount), sum);
    EXPECT_EQ(record.get(key), json(sum));
  }
}

TEST(Record, ComparisonsWithAnythingButANumberAreFalse) {
  Record record = everyKind();
  struct Case {
    const char* key;
    bool greaterThan10000;
    bool atLeast10000;
  };
  // "exactly" separates the two comparisons: 10000 is at least 10000 but not greater. "justAbove"
  // shows that they do not go through counter(), which would cut 10000.5 to 10000 and make
  // greaterThan false.
  const Case cases[] = {
      {"missing", false, false}, {"null", false, false},       {"text", false, false},
      {"true", false, false},    {"exactly", false, true},     {"justAbove", true, true},
      {"seven", false, false},   {"hugeUnsigned", true, true}, {"hugeNegative", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(record.greaterThan(c.key, 10000), c.greaterThan10000);
    EXPECT_EQ(record.atLeast(c.key, 10000), c.atLeast10000);
  }
}

TEST(Record, SettingNullKeepsTheKey) {
  Record record;
  record.set("activePlayerName", nullptr);
  EXPECT_TRUE(record.has("activePlayerName"));
  // A key set to null gives a JSON null, while a key never set gives no value at all. Callers can
  // tell the two apart.
  EXPECT_EQ(record.get("activePlayerName"), json(nullptr));
  EXPECT_EQ(record.get("never"), std::nullopt);
  // A record must be a JSON object; anything else, such as this list, leaves it with no keys.
  EXPECT_TRUE(Record(json::array({1, 2})).vars().empty());
}

TEST(Record, DefaultsFillOnlyMissingOrNullKeys) {
  Record record(json{{"music", false}, {"sounds", nullptr}, {"totalPoints", 250}});
  record.fillDefaults();
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(record.vars(),
            (json{{"music", false}, {"sounds", true}, {"invert", false}, {"totalPoints", 250}}));
}

TEST(Record, LegacyHighscoresMoveToTheNewKeys) {
  // The first field forms the legacy key and the second the new one, so "score-Duzevivaz" moves to
  // "score-crescendo". For the second entry the keys differ only in the case of one letter, so
  // they must be compared exactly.
  const std::vector<Record::HighscoreEntry> catalogue = {{"Duzevivaz", "crescendo", true},
                                                         {"Vovevazaruv", "vovevazaruv", true}};
  struct Case {
    const char* what;
    json before;
    json after;
  };
  // A moved legacy key is set to null, not erased. Legacy values of 0 or false are not moved and
  // stay as they were, while the new key gets 0. A new key that already holds a number wins, and
  // the legacy 900 is then left untouched.
  const Case cases[] = {
      {"first start", json::object(), {{"score-crescendo", 0}, {"score-vovevazaruv", 0}}},
      {"legacy value moves",
       {{"score-Duzevivaz", 4200}},
       {{"score-Duzevivaz", nullptr}, {"score-crescendo", 4200}, {"score-vovevazaruv", 0}}},
      {"legacy 0 stays",
       {{"score-Duzevivaz", 0}},
       {{"score-Duzevivaz", 0}, {"score-crescendo", 0}, {"score-vovevazaruv", 0}}},
      {"legacy false stays",
       {{"score-Vovevazaruv", false}},
       {{"score-Vovevazaruv", false}, {"score-crescendo", 0}, {"score-vovevazaruv", 0}}},
      {"null new key counts as missing",
       {{"score-crescendo", nullptr}, {"score-Duzevivaz", 900}},
       {{"score-Duzevivaz", nullptr}, {"score-crescendo", 900}, {"score-vovevazaruv", 0}}},
      {"new key wins",
       {{"score-crescendo", 7}, {"score-Duzevivaz", 900}},
       {{"score-Duzevivaz", 900}, {"score-crescendo", 7}, {"score-vovevazaruv", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record record(c.before);
    record.moveLegacyHighscores(catalogue);
    EXPECT_EQ(record.vars(), c.after);
  }

  // With the third field false the entry is passed over: nothing moves, and not even a 0 is
  // written.
  Record noHighscore(json{{"score-Duzevivaz", 5}});
  noHighscore.moveLegacyHighscores({{"Duzevivaz", "crescendo", false}});
  EXPECT_EQ(noHighscore.vars(), (json{{"score-Duzevivaz", 5}}));
}

TEST(Record, PlayerIdComesFromTheRecordThenTheOldStoreThenChance) {
  struct Case {
    const char* what;
    json before;
    std::optional<json> stored;
    double draw;
    json id;
  };
  // A fresh id is the draw times 2147483647, cut to an integer: 0.5 gives 1073741823.5 and so
  // 1073741823, and the largest draw below 1 gives 2147483646. Stored values of 0 and false count
  // as no id, but a stored text is taken over as text.
  const Case cases[] = {
      {"kept", {{"playerUID", 77}}, json(5), 0.5, 77},
      {"old store, unchanged", json::object(), json("a1b2"), 0.5, "a1b2"},
      {"null in the record is replaced", {{"playerUID", nullptr}}, json(123456), 0.5, 123456},
      {"old store empty", json::object(), std::nullopt, 0.5, 1073741823},
      {"old store 0", json::object(), json(0), 0.25, 536870911},
      {"smallest draw", json::object(), json(false), 0.0, 0},
      {"largest draw", json::object(), std::nullopt, 0.9999999999999999, 2147483646},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record record(c.before);
    platform::ScriptedRandom random({c.draw});
    record.ensurePlayerId(c.stored, random);
    EXPECT_EQ(record.get("playerUID"), c.id);
  }
}

TEST(Record, JsonTextIsAsciiAndNeverThrows) {
  Record record;
  record.set("activePlayerName", "Zo\u00eb \U0001F680");
  // These two bytes are not valid UTF-8. By default nlohmann's dump throws on such text, so toJson
  // has to handle it itself.
  record.set("broken", std::string("\xff\xfe", 2));
  std::string text;
  ASSERT_NO_THROW(text = record.toJson());
  // Where char is signed, a byte such as 0xC3 is negative and would pass the comparison without
  // the cast.
  for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  EXPECT_EQ(json::parse(text)["activePlayerName"], "Zo\u00eb \U0001F680");
}

}  // namespace
