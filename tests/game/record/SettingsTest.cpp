/*
 * Tests that Settings::load accepts the shipped settings file and refuses faulty ones with a
 * useful message. The first test checks the values of the shipped file and how the save key is put
 * together from its pieces. The second takes that file as a good base, changes one thing at a time
 * in a temporary copy and expects an error that names both the file and the faulty field.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "RecordFixture.hpp"
#include "game/Settings.hpp"

namespace {

using nlohmann::json;
using nlohmann::literals::operator""_json_pointer;
using zandrel::ombrisk::Settings;

const std::filesystem::path shipped =
    std::filesystem::path(OMBRISK_SOURCE_DIR) / "assets" / "settings.json";

TEST(Settings, ShippedFileLoadsAndSendsNothingAnywhere) {
  std::string error;
  std::optional<Settings> settings = Settings::load(shipped, error);
  ASSERT_TRUE(settings) << error;

  const std::string key = settings->saveKey();
  ASSERT_EQ(key.size(), 112u);
  for (char c : key) EXPECT_TRUE(c >= 0x20 && c <= 0x7E);
  // The key runs through the four pieces backwards and then forwards, so each is used twice: 8
  // times 14 characters make 112. Another order would give another key, and existing saves could
  // no longer be read.
  const auto& p = settings->saveKeyPieces;
  EXPECT_EQ(key, p[3] + p[2] + p[1] + p[0] + p[0] + p[1] + p[2] + p[3]);

  // The shipped settings name no endpoint: a build that reports or uploads names its own.
  EXPECT_EQ(settings->trackingUrl(), "");
  EXPECT_EQ(settings->savesUrl(), "");
  EXPECT_GT(settings->httpTimeoutMs, 0);
  EXPECT_FALSE(settings->gameServicesClientId.empty());
  for (const char* mode : {"crescendo", "vovevazaruv"}) {
    SCOPED_TRACE(mode);
    const Settings::ModeIds* ids = settings->modeIds(mode);
    // ASSERT_ stops the test here, since the next checks dereference the pointer.
    ASSERT_NE(ids, nullptr);
    EXPECT_FALSE(ids->leaderboard.empty());
    EXPECT_EQ(ids->achievements.size(), 4u);
  }
  // Modes are looked up by their new names; the legacy name is unknown.
  EXPECT_EQ(settings->modeIds("Duzevivaz"), nullptr);
  // The two lists must match in length, one achievement for each kill counter.
  EXPECT_EQ(settings->killAchievements.size(), Settings::killCounters.size());
}

class SettingsFile : public zandrel::ombrisk::testing::RecordFixture {};

TEST_F(SettingsFile, FaultsNameTheFileAndWhatIsWrong) {
  std::string error;
  // The unchanged file must load first; otherwise the cases below could fail for a reason other
  // than their own change.
  ASSERT_TRUE(Settings::load(shipped, error));
  std::ifstream in(shipped);
  const json good = json::parse(in);

  struct Case {
    const char* what;
    std::string content;  // empty: no file at all
    const char* mentions;
  };
  // Changes a copy, so no case carries over into the next. The pointer may name a list element, as
  // in /saveKeyPieces/2.
  auto with = [&](const json::json_pointer& at, const json& value) {
    json changed = good;
    changed[at] = value;
    return changed.dump();
  };
  // An empty parent means the top level; otherwise it is the plain name of a member, not a JSON
  // pointer.
  auto without = [&](const char* parent, const char* field) {
    json changed = good;
    (parent[0] ? changed[parent] : changed).erase(field);
    return changed.dump();
  };
  // The non-ASCII piece still has 14 bytes, 2 for the accented letter and 12 for the rest, so its
  // length is not what is wrong. The wrong kinds, such as a timeout given as text, must be refused
  // rather than converted.
  const Case cases[] = {
      {"no file", "", "cannot be read"},
      {"bad JSON", "{\"saveKeyPieces\": [", "not valid JSON"},
      {"not an object", "[]", "top level"},
      {"missing key pieces", without("", "saveKeyPieces"), "saveKeyPieces"},
      {"three pieces",
       with("/saveKeyPieces"_json_pointer, {"abcdefghijklmn", "abcdefghijklmn", "abcdefghijklmn"}),
       "saveKeyPieces"},
      {"short piece", with("/saveKeyPieces/2"_json_pointer, "short"), "saveKeyPieces[2]"},
      {"non-ASCII piece", with("/saveKeyPieces/0"_json_pointer, "\u00e9bcdefghijklm"),
       "saveKeyPieces[0]"},
      {"missing kill id", without("gameServices", "killAchievements"),
       "gameServices.killAchievements"},
      {"client id of the wrong kind", with("/gameServices/clientId"_json_pointer, 12),
       "gameServices.clientId"},
      {"three achievements",
       with("/gameServices/modes/crescendo/achievements"_json_pointer, {"a", "b", "c"}),
       "gameServices.modes.crescendo.achievements"},
      {"no scheme", with("/endpoints/saves"_json_pointer, "saves.example.org"), "endpoints.saves"},
      {"other scheme", with("/endpoints/tracking"_json_pointer, "ftp://tracking.invalid"),
       "endpoints.tracking"},
      {"timeout as text", with("/httpTimeoutMs"_json_pointer, "10000"), "httpTimeoutMs"},
      {"negative timeout", with("/httpTimeoutMs"_json_pointer, -5), "httpTimeoutMs"},
      {"nested too deep",
       with("/gameServices/clientId"_json_pointer,
            json::parse(std::string(100, '[') + std::string(100, ']'))),
       "nested deeper than 64 levels"},
      {"larger than the limit",
       with("/gameServices/clientId"_json_pointer, std::string(Settings::maxBytes, 'x')),
       "larger than the limit of 1 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::path file = dir / "settings.json";
    // Removes the file of the previous case, without which the case with no file would find one.
    std::filesystem::remove(file);
    if (!c.content.empty()) writeFile("settings.json", c.content);
    error.clear();
    EXPECT_FALSE(Settings::load(file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  // Files that are no files: one line each, and nothing read without end.
  std::filesystem::create_directory(dir / "folder");
  // /dev/zero never ends, so the kind of file has to be checked before reading; a loader that read
  // to the end would hang here.
  for (const auto& [file, mentions] :
       {std::pair<std::filesystem::path, const char*>{dir / "folder", "is a directory"},
        {"/dev/zero", "is not a regular file"}}) {
    SCOPED_TRACE(file);
    error.clear();
    EXPECT_FALSE(Settings::load(file, error));
    // Position 0 ties the path to the start of the message, and the check for a line break below
    // keeps it to one line.
    EXPECT_EQ(error.rfind("settings file " + file.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

}  // namespace
