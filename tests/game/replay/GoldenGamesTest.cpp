#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path goldens = fs::path(OMBRISK_SOURCE_DIR) / "tests" / "replays";

nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

class GoldenGames : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Each golden game is played again by the program and must come to what it came to when it was
// recorded: the same score, play time, deaths and kills of every kind. A change of the rules
// that moves any of them re-records the goldens (scripts/record-goldens.sh) and says why.
TEST_P(GoldenGames, ReplaysToItsRecordedResults) {
  fs::path recording = goldens / (GetParam() + ".ombrisk-replay");
  fs::path expectedFile = goldens / (GetParam() + ".results.json");
  ASSERT_TRUE(fs::exists(recording)) << recording;
  ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile;
  nlohmann::json expected = readJson(expectedFile);

  fs::path report = fs::temp_directory_path() /
                    ("ombrisk-golden-" + std::to_string(::getpid()) + GetParam() + ".json");
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + OMBRISK_BINARY +
                    "' --headless --assets '" OMBRISK_SOURCE_DIR "' --replay '" +
                    recording.string() + "' --report '" + report.string() + "' >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(fs::exists(report)) << "no report; exit " << WEXITSTATUS(status);
  nlohmann::json result = readJson(report);
  fs::remove(report);
  EXPECT_EQ(WEXITSTATUS(status), 0) << result.dump(2);
  EXPECT_EQ(result["recorded"], expected)
      << "the file no longer holds the results written beside it";
  EXPECT_EQ(result["replayed"], expected) << result.dump(2);
}

INSTANTIATE_TEST_SUITE_P(Recorded, GoldenGames,
                         ::testing::Values("vovevazaruv-short", "duzevivaz-minutes",
                                           "duzevivaz-window"));

// Seeking plays the first seconds undrawn and draws the rest: drawing never changes the game, so
// the results are the recorded ones, and only the frames after the seek are timed.
TEST(GoldenGameSeek, ASoughtReplayDrawsTheRestAndComesToItsRecordedResults) {
  const std::string name = "vovevazaruv-short";
  nlohmann::json expected = readJson(goldens / (name + ".results.json"));
  fs::path report =
      fs::temp_directory_path() / ("ombrisk-golden-seek-" + std::to_string(::getpid()) + ".json");
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + OMBRISK_BINARY +
                    "' --headless --assets '" OMBRISK_SOURCE_DIR "' --replay '" +
                    (goldens / (name + ".ombrisk-replay")).string() +
                    "' --replay-seek 40 --report '" + report.string() + "' >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(fs::exists(report)) << "no report; exit " << WEXITSTATUS(status);
  nlohmann::json result = readJson(report);
  fs::remove(report);
  EXPECT_EQ(WEXITSTATUS(status), 0) << result.dump(2);
  EXPECT_EQ(result["replayed"], expected) << result.dump(2);
  long long timed = 0;
  for (const auto& crowd : result["mainThreadCpuMsByCrowd"])
    timed += crowd["frames"].get<long long>();
  const double played = expected["time"].get<double>();
  EXPECT_NEAR(double(timed), (played - 40) * 60, 120) << result.dump(2);
  // The play's wall time is the time it took, not the game time skipped.
  EXPECT_LE(result["playWallSeconds"].get<double>(), result["wallSeconds"].get<double>());
}
