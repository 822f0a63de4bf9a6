/*
 * Checks how files, JSON and text from outside the program are accepted, refused or repaired. The
 * fixture gives its tests a fresh temporary folder and removes it afterwards; its helpers fill
 * that folder and return the paths to read. Each test walks a table of inputs with their expected
 * outcomes, and refusals must also give a reason. The UTF-8 test works on strings alone and needs
 * no folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/OutsideData.hpp"

namespace {

namespace fs = std::filesystem;

// The object counts as one level and arrays make up the rest: 3 gives {"x":[[]]}. `levels` must be
// at least 1, since 0 would turn into a huge string length.
std::string nested(int levels) {
  return "{\"x\":" + std::string(std::size_t(levels - 1), '[') +
         std::string(std::size_t(levels - 1), ']') + "}";
}

class OutsideData : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the chosen name over the X's, so it needs a writable buffer, and `dir` is
    // taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "ombrisk-outside-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path file(const std::string& name, const std::string& content) {
    // The temporary stream closes at the end of this statement, so the content is written out
    // before the path is used.
    std::ofstream(dir / name, std::ios::binary) << content;
    return dir / name;
  }
  fs::path link(const std::string& name, const std::string& target) {
    // The target is stored as given and resolved from the link's own folder, so "small" means the
    // file beside the link.
    fs::create_symlink(target, dir / name);
    return dir / name;
  }
  fs::path dir;
};

}  // namespace

TEST_F(OutsideData, ABoundedReadTakesAFileUpToItsLimitAndNamesTheFileOtherwise) {
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    const char* what;
    fs::path path;
    bool read;
    const char* says;
    // Kept apart from `read`: the 101-byte file is refused for its size but is still a regular
    // file.
    bool regular;
  } cases[] = {
      {"under the limit", file("small", "0123"), true, "", true},
      {"at the limit", file("full", std::string(100, 'x')), true, "", true},
      {"over the limit", file("large", std::string(101, 'x')), false,
       "larger than the limit of 100 bytes", true},
      {"a link to a file", link("to-small", "small"), true, "", true},
      {"a directory", dir / "folder", false, "is a directory", false},
      {"missing", dir / "missing", false, "cannot be read", false},
      {"a device without end", "/dev/zero", false, "is not a regular file", false},
      // Opening a pipe that nobody writes to would wait for ever.
      {"a pipe without a writer", dir / "pipe", false, "is not a regular file", false},
      {"a link to a pipe", link("to-pipe", "pipe"), false, "is not a regular file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto content = platform::readBounded(c.path, 100, error);
    EXPECT_EQ(content.has_value(), c.read) << error;
    if (c.read) {
      // file_size() follows links, so the link to "small" must also yield 4 bytes.
      EXPECT_EQ(content->size(), fs::file_size(c.path));
    } else {
      // A search from the end limited to position 0 finds only a prefix: the message must start
      // with the path.
      EXPECT_EQ(error.rfind(c.path.string() + ": ", 0), 0u) << error;
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // The check for readers that open files their own way.
    std::string why;
    EXPECT_EQ(platform::isRegularFile(c.path, why), c.regular) << why;
    if (!c.regular) {
      EXPECT_EQ(why.rfind(c.path.string() + ": ", 0), 0u) << why;
    }
  }
}

TEST_F(OutsideData, JsonDeeperThanTheLimitIsRefusedWhateverStandsInItsTexts) {
  // The escaped quote does not end the text. A depth count that took it for the end would count
  // the four brackets after it, though the real depth in that case is 2.
  const std::string brackets = "\"[[[[{{{{\\\"[[[[\"";
  struct Case {
    const char* what;
    std::string text;
    bool parses;
  } cases[] = {
      {"at the limit", nested(platform::maxJsonDepth), true},
      {"one deeper", nested(platform::maxJsonDepth + 1), false},
      {"far deeper", nested(200000), false},
      {"brackets inside texts", "{\"a\":[" + brackets + "," + brackets + "]}", true},
      {"not JSON", "{\"a\":", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(platform::parseJson(c.text, &error).has_value(), c.parses) << error;
    if (!c.parses) {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(Utf8, InvalidBytesAreReplacedNeverThrownOn) {
  const std::pair<std::string, std::string> cases[] = {
      {"Zo\xc3\xab \xf0\x9f\x9a\x80", "Zo\xc3\xab \xf0\x9f\x9a\x80"},
      {"Pl\xffyer", "Pl\xef\xbf\xbdyer"},
      {"cut \xc3", "cut \xef\xbf\xbd"},
      {"overlong \xc0\xaf", "overlong \xef\xbf\xbd\xef\xbf\xbd"},
      {"surrogate \xed\xa0\x80", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    // A text is valid exactly when its repaired form equals it, so the table needs no separate
    // flag.
    EXPECT_EQ(platform::isValidUtf8(text), text == valid);
    EXPECT_EQ(platform::toValidUtf8(text), valid);
    EXPECT_TRUE(platform::isValidUtf8(platform::toValidUtf8(text)));
    std::string dumped;
    // The raw text goes in here: nlohmann's own dump() throws on invalid UTF-8 by default, while
    // this one must write the repaired form.
    EXPECT_NO_THROW(dumped = platform::dumpJson({{"name", text}}));
    EXPECT_EQ(nlohmann::json::parse(dumped)["name"], valid);
  }
}
