// ombrisk-verify, the checker that replays recordings through the world alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/replay/Recording.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using zandrel::ombrisk::replay::Recording;

namespace {

const fs::path goldens = fs::path(OMBRISK_SOURCE_DIR) / "tests" / "replays";

struct Checked {
  int status = -1;
  std::vector<std::string> lines;
};

Checked verify(const std::vector<fs::path>& files) {
  std::string command = "'" OMBRISK_VERIFY "'";
  for (const auto& f : files) command += " '" + f.string() + "'";
  Checked run;
  FILE* out = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!out) return run;
  std::array<char, 4096> buffer;
  std::string text;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), out))
    text.append(buffer.data(), n);
  run.status = WEXITSTATUS(::pclose(out));
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// Every golden game comes to its recorded results through the world alone, one line each.
TEST(Verify, GoldenGamesReplayToTheirRecordedResults) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(goldens)) {
    if (entry.path().extension() == ".ombrisk-replay") files.push_back(entry.path());
  }
  ASSERT_FALSE(files.empty());
  Checked run = verify(files);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), files.size());
  for (const auto& line : run.lines)
    EXPECT_NE(line.find("\"same\":true"), std::string::npos) << line;
}

// A file whose recorded results are not what its frames come to is told apart from one that
// cannot be read: 3 for the first, 1 for the second, whichever comes first on the line.
TEST(Verify, ADifferentResultGivesThreeAndABadFileOne) {
  TempDir dir;
  std::string error;
  auto recording = Recording::decode(read(goldens / "vovevazaruv-short.ombrisk-replay"), error);
  ASSERT_TRUE(recording) << error;
  recording->results.score += 10;
  const fs::path changed = dir.path() / "changed.ombrisk-replay";
  std::ofstream(changed, std::ios::binary) << recording->encode();
  const fs::path garbage = dir.path() / "garbage.ombrisk-replay";
  std::ofstream(garbage, std::ios::binary) << "not a recording at all";
  const fs::path good = goldens / "vovevazaruv-short.ombrisk-replay";

  Checked differs = verify({good, changed});
  EXPECT_EQ(differs.status, 3);
  ASSERT_EQ(differs.lines.size(), 2u);
  EXPECT_NE(differs.lines[1].find("\"same\":false"), std::string::npos) << differs.lines[1];
  EXPECT_NE(differs.lines[1].find("\"score\":8730"), std::string::npos) << differs.lines[1];

  Checked bad = verify({garbage, changed, dir.path() / "missing"});
  EXPECT_EQ(bad.status, 1);
  ASSERT_EQ(bad.lines.size(), 3u);
  EXPECT_NE(bad.lines[0].find("\"error\":\"not an Ombrisk recording\""), std::string::npos)
      << bad.lines[0];
  EXPECT_NE(bad.lines[2].find("\"error\""), std::string::npos) << bad.lines[2];
}
