/*
 * Checks how Lang reads XML text files, answers lookups and chooses a file for a language code.
 * The fixture tests write small XML files into a temporary folder, load them through Lang and
 * compare the texts, error messages and captured log lines. The log sink is shared with code
 * outside the fixture, so SetUp swaps it and TearDown puts the former one back. The last test
 * leaves the temporary folder aside and reads the shipped files from the source tree.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "game/lang/Lang.hpp"
#include "platform/Log.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using zandrel::lang::Lang;

class LangTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT_ in SetUp makes GoogleTest skip the test body, so no test writes files
    // relative to an empty path.
    ASSERT_FALSE(temp.path().empty());
    root = temp.path();
    // std::ofstream creates no folders, so this one must exist before a test writes below
    // assets/xml.
    fs::create_directories(root / "assets" / "xml");
    // The sink copies each line into logged because a string_view does not own its text. It also
    // captures this, so it must be replaced before the fixture is destroyed.
    previousSink =
        platform::setLogSink([this](std::string_view line) { logged.emplace_back(line); });
  }
  void TearDown() override { platform::setLogSink(std::move(previousSink)); }
  fs::path write(const std::string& relative, const std::string& content) {
    // The temporary stream closes at the end of this statement, so the content is on file before
    // the returned path reaches a reader.
    std::ofstream(root / relative, std::ios::binary) << content;
    return root / relative;
  }
  static std::string file(const std::string& items, const std::string& rootName = "Language") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + rootName + ">\n" + items + "</" +
           rootName + ">\n";
  }

  TempDir temp;
  fs::path root;
  std::vector<std::string> logged;
  platform::LogSink previousSink;
};

TEST_F(LangTest, LooksTextsUpByExactKey) {
  Lang lang;
  ASSERT_TRUE(lang.load(
      write("t.xml",
            file("  <item id=\"options\"><![CDATA[OPTIONS]]></item>\n"
                 "  <item id=\"empty\"><![CDATA[]]></item>\n"
                 "  <item id=\"twice\"><![CDATA[first]]></item>\n"
                 "  <group><item id=\"nested\"><![CDATA[hidden]]></item></group>\n"
                 "  <note id=\"other\"><![CDATA[not an item]]></note>\n"
                 "  <item id=\"twice\">\n    <![CDATA[second]]>\n  </item>\n"
                 "  <item id=\"accents\"><![CDATA[Votre meilleur score : é à ç ñ …]]></item>\n"))));
  // Only direct item children of the root count, so "nested" and "other" stay unknown. An absent
  // key and an empty text both give "". The later "twice" replaces the earlier one, and the line
  // breaks around its CDATA do not become part of the text.
  const std::pair<const char*, const char*> cases[] = {
      {"options", "OPTIONS"}, {"Options", ""},
      {"absent", ""},         {"empty", ""},
      {"twice", "second"},    {"nested", ""},
      {"other", ""},          {"accents", "Votre meilleur score : é à ç ñ …"},
  };
  for (const auto& [key, text] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(lang.getLang(key), text);
  }
}

TEST_F(LangTest, LaterLoadsReplaceKeysAndKeepTheRest) {
  Lang lang;
  ASSERT_TRUE(lang.load(
      write("a.xml",
            file("<item id=\"a\"><![CDATA[one]]></item><item id=\"b\"><![CDATA[two]]></item>"))));
  // The root element is named AnyRoot here: the loader must accept any root name, not just
  // Language.
  ASSERT_TRUE(lang.load(write("b.xml", file("<item id=\"b\"><![CDATA[deux]]></item>", "AnyRoot"))));
  EXPECT_EQ(lang.getLang("a"), "one");
  EXPECT_EQ(lang.getLang("b"), "deux");
}

TEST_F(LangTest, BrokenFileChangesNothing) {
  Lang lang;
  ASSERT_TRUE(lang.load(write("a.xml", file("<item id=\"a\"><![CDATA[one]]></item>"))));
  std::string error;
  // The item is complete but the root is never closed. A loader that stored items while parsing
  // would already have turned "a" into "two", which the last check of this test would catch.
  EXPECT_FALSE(
      lang.load(write("bad.xml", "<Language><item id=\"a\"><![CDATA[two]]></item>"), &error));
  EXPECT_NE(error.find("bad.xml"), std::string::npos);
  EXPECT_FALSE(lang.load(root / "missing.xml", &error));
  EXPECT_NE(error.find("missing.xml"), std::string::npos);
  // A directory, and a file larger than any language file: refused unread, each named.
  std::filesystem::create_directory(root / "folder.xml");
  EXPECT_FALSE(lang.load(root / "folder.xml", &error));
  EXPECT_NE(error.find((root / "folder.xml").string() + ": is a directory"), std::string::npos)
      << error;
  // The items alone exceed Lang::maxBytes before file() adds its wrapping. The XML is well formed,
  // so size is the only ground for refusing it.
  std::string many;
  while (many.size() <= Lang::maxBytes) many += "<item id=\"a\"><![CDATA[many]]></item>";
  EXPECT_FALSE(lang.load(write("large.xml", file(many)), &error));
  EXPECT_NE(error.find("large.xml: larger than the limit"), std::string::npos) << error;
  EXPECT_EQ(lang.getLang("a"), "one");
}

TEST(LangChoice, OnlyFrenchAndSpanishCodesLeaveEnglish) {
  // Codes are matched exactly, without case folding or cutting off a region: "FR" and "fr-CA" both
  // lead to the English file.
  const std::pair<const char*, const char*> cases[] = {
      {"fr", "assets/xml/lang-fr.xml"},    {"es", "assets/xml/lang-es.xml"},
      {"en", "assets/xml/lang-en.xml"},    {"de", "assets/xml/lang-en.xml"},
      {"pt", "assets/xml/lang-en.xml"},    {"FR", "assets/xml/lang-en.xml"},
      {"fr-CA", "assets/xml/lang-en.xml"}, {"", "assets/xml/lang-en.xml"},
  };
  for (const auto& [code, path] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Lang::fileForLanguage(code), path);
  }
}

TEST_F(LangTest, MissingOrBrokenLanguageFileFallsBackToEnglishThenToNothing) {
  write("assets/xml/lang-en.xml", file("<item id=\"continue\"><![CDATA[Continue]]></item>"));
  write("assets/xml/lang-es.xml", "<Language><item id=\"continue\">");
  const char* codes[] = {"fr", "es"};  // French missing, Spanish malformed
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    Lang lang;
    // Cleared on each pass, so the log line expected below must come from this language's own
    // fallback.
    logged.clear();
    EXPECT_EQ(lang.loadForLanguage(root, code), root / "assets/xml/lang-en.xml");
    EXPECT_EQ(lang.getLang("continue"), "Continue");
    EXPECT_FALSE(logged.empty());
  }

  // With English gone too, both the wanted file and the fallback fail. The result is an empty path
  // and an empty Lang, and at least two lines are logged.
  fs::remove(root / "assets/xml/lang-en.xml");
  Lang lang;
  logged.clear();
  EXPECT_EQ(lang.loadForLanguage(root, "fr"), fs::path());
  EXPECT_EQ(lang.size(), 0u);
  EXPECT_EQ(lang.getLang("continue"), "");
  EXPECT_GE(logged.size(), 2u);
}

// The shipped files: all three carry the same keys in the same order, every key the game reads
// has a text, and a few texts that are easy to get wrong come out as they must.
TEST(ShippedLanguageFiles, CarryTheSameKeysAndTheirTexts) {
  const fs::path dir = fs::path(OMBRISK_SOURCE_DIR) / "assets" / "xml";
  // Reads the keys with pugixml instead of Lang, because Lang's lookups would hide the order of
  // the items and any duplicates.
  auto keysOf = [](const fs::path& path) {
    pugi::xml_document document;
    // EXPECT_ is used because a failing ASSERT_ returns without a value, which a lambda that
    // returns the keys cannot do.
    EXPECT_TRUE(document.load_file(path.c_str())) << path;
    std::vector<std::string> keys;
    for (pugi::xml_node item : document.document_element().children("item"))
      keys.emplace_back(item.attribute("id").value());
    return keys;
  };
  const std::vector<std::string> english = keysOf(dir / "lang-en.xml");
  EXPECT_EQ(keysOf(dir / "lang-fr.xml"), english);
  EXPECT_EQ(keysOf(dir / "lang-es.xml"), english);

  const char* read[] = {
      "loading",          "highest_score", "no_played",     "no_highscore",  "launch",
      "view_leaderboard", "options",       "option_music",  "option_sounds", "option_invert",
      "paused",           "continue",      "cancel",        "score",         "new_highscore",
      "total_points",     "new_ship",      "back_to_modes", "error-save",    "Duzevivaz-help",
      "Vovevazaruv-help"};
  Lang en, fr, es;
  ASSERT_TRUE(en.load(dir / "lang-en.xml"));
  ASSERT_TRUE(fr.load(dir / "lang-fr.xml"));
  ASSERT_TRUE(es.load(dir / "lang-es.xml"));
  for (const char* key : read) {
    SCOPED_TRACE(key);
    // getLang gives "" for a missing key and for an empty text, so this one check rules out both.
    EXPECT_FALSE(en.getLang(key).empty());
    EXPECT_FALSE(fr.getLang(key).empty());
    EXPECT_FALSE(es.getLang(key).empty());
  }
  EXPECT_EQ(en.getLang("loading"), "LOADING\u2026");
  EXPECT_EQ(fr.getLang("highest_score"), "Votre meilleur score :");
  EXPECT_EQ(fr.getLang("cancel"), "Quitter");
  EXPECT_EQ(es.getLang("error-save"), "La achiva estaba da\u00f1ada.");
  EXPECT_EQ(en.getLang("error-save"), "Save file was damaged.");
}

}  // namespace
