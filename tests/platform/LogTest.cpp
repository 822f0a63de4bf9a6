// The log: every line made safe whatever text it carries, and the log files of the last runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Log.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty
// text, so a missing log fails the comparison with its expected line.
std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sends the lines to `lines` for one scope.
struct Captured {
  std::vector<std::string> lines;
  // Members are set up in order, so `lines` exists before the sink that fills it. The sink holds
  // `this`: the object must stay where it was made until the old sink is back.
  platform::LogSink previous =
      platform::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  ~Captured() { platform::setLogSink(previous); }
};

}  // namespace

TEST(Log, TextFromOutsideCannotForgeLinesNorReachTheTerminalAsEscapes) {
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"plain text stays", "SAVE GAME TO: é à ñ ✓", "SAVE GAME TO: é à ñ ✓"},
      {"a forged line", "ok\r\nFAKE: SAVE GAME TO: {}", "ok\\r\\nFAKE: SAVE GAME TO: {}"},
      {"a terminal escape", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"tabs, NUL and DEL", std::string("a\tb\0c\x7f", 6), "a\\tb\\x00c\\x7f"},
      {"C1 controls", "next\xc2\x85line\xc2\x9b", "next\\u0085line\\u009b"},
      {"line and paragraph separators",
       "a\xe2\x80\xa8"
       "b\xe2\x80\xa9",
       "a\\u2028b\\u2029"},
      {"invalid UTF-8", "bad \xff\xfe and \xc3 cut",
       "bad \xef\xbf\xbd\xef\xbf\xbd and \xef\xbf\xbd cut"},
      {"an overlong encoding", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::logLine(c.in), c.out);
    // Made anew for each case, so comparing with a one-element vector also proves that text
    // holding line breaks reaches the sink as a single line.
    Captured captured;
    platform::log(c.in);
    EXPECT_EQ(captured.lines, std::vector<std::string>{c.out}) << "log() writes the same line";
  }
}

TEST(Log, ALongLineIsCutAtACharactersEdgeSayingHowMuchWasLeftOut) {
  // The limit counts written bytes, the note counts input bytes. "abcé" is five bytes, so the cut
  // falls back to three and leaves two out; ESC would be written as four characters, passing the
  // limit after "ab", yet counts as one byte.
  EXPECT_EQ(platform::logLine("abcdef", 4), "abcd [2 more bytes left out]");
  // "é" is two bytes: it is not split.
  EXPECT_EQ(platform::logLine("abcé", 4), "abc [2 more bytes left out]");
  // An escape is not split either.
  EXPECT_EQ(platform::logLine("ab\x1b", 4), "ab [1 more bytes left out]");
  const std::string huge(10 * platform::maxLogLineBytes, 'x');
  Captured captured;
  platform::log(huge);
  ASSERT_EQ(captured.lines.size(), 1u);
  // The 64 bytes leave room for the note that follows the cut text.
  EXPECT_LT(captured.lines[0].size(), platform::maxLogLineBytes + 64);
  EXPECT_NE(captured.lines[0].find("more bytes left out"), std::string::npos);
}

TEST(Log, TheFileKeepsTheLastRunsEachCutAtItsSize) {
  TempDir dir;
  const fs::path folder = dir.path() / "state" / "Ombrisk";  // made on the way
  std::string error;
  // Each pass stands for one run of the program. Seven runs with five files kept leave runs 7 to
  // 3, in ombrisk.log and .1 to .4; the literals below depend on that number.
  for (int run = 1; run <= platform::logFilesKept + 2; ++run) {
    ASSERT_EQ(platform::logToFile(folder, error), folder / "ombrisk.log") << error;
    platform::logToStandardOutput(false);
    platform::log("run " + std::to_string(run) + "\nforged");
  }
  EXPECT_EQ(contentOf(folder / "ombrisk.log"), "run 7\\nforged\n");
  EXPECT_EQ(contentOf(folder / "ombrisk.log.1"), "run 6\\nforged\n");
  EXPECT_EQ(contentOf(folder / "ombrisk.log.4"), "run 3\\nforged\n");
  EXPECT_FALSE(fs::exists(folder / "ombrisk.log.5"));
  std::vector<fs::path> files(fs::directory_iterator(folder), fs::directory_iterator{});
  EXPECT_EQ(files.size(), std::size_t(platform::logFilesKept));

  // A run that logs without end stops at the bound, saying so.
  const std::string line(1000, 'y');
  // The text alone comes to about twice the bound, so the limit is reached whatever is added to
  // each line.
  for (std::size_t i = 0; i < 2 * platform::maxLogFileBytes / line.size(); ++i) platform::log(line);
  const std::string full = contentOf(folder / "ombrisk.log");
  EXPECT_LE(full.size(), platform::maxLogFileBytes + 100);
  EXPECT_NE(full.find("this run's file is full"), std::string::npos);

  // A folder that cannot be made: no file, and the reason.
  std::ofstream(dir.path() / "taken") << "a file";
  // "taken" is a regular file, so no folder can be made below it.
  EXPECT_TRUE(platform::logToFile(dir.path() / "taken" / "Ombrisk", error).empty());
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
  platform::logToFile({}, error);
  platform::logToStandardOutput(true);
}
