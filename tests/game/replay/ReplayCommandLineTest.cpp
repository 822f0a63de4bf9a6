/*
 * Runs the real game program from a shell, without a window, to test recording and replaying
 * through its options, exit codes, output and JSON reports. A bot game is played into a fresh
 * storage folder, the recording found there is used as it is, altered or cut, and a second run
 * plays it back. The fixture's temporary folder holds recordings, reports and captured output, and
 * goes after each test. A full replay ends with 0 when the results agree and 3 when they differ; a
 * file that cannot be replayed gives 1.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/replay/Recording.hpp"

namespace fs = std::filesystem;
using namespace zandrel::ombrisk::replay;

namespace {

// What one run left behind. The texts are copies, since the next run writes over the same two
// output files.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bot games recorded by the program, then played back by it.
struct ReplayCommandLine : ::testing::Test {
  // The process id keeps test programs running at the same time out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("ombrisk-replay-cli-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // The arguments go into the shell line as they are, so callers put their own quotes around
  // paths. The call blocks until the program ends, which makes the captured files complete when
  // they are read.
  Outcome ombrisk(const std::string& args) {
    std::string cmd =
        std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + OMBRISK_BINARY +
        "' --headless --no-intro --settings '" OMBRISK_SOURCE_DIR "/assets/settings.json' " + args +
        " >'" + (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'";
    int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), slurp(dir / "stdout"), slurp(dir / "stderr")};
  }
  // Plays one bot game and returns its recording from the storage folder.
  fs::path botGame(const std::string& mode, const std::string& extra = "") {
    // The counter gives a second game in the same test its own folder, storage-2 after storage-1,
    // so the search below cannot pick up an earlier recording.
    fs::path storage = dir / ("storage-" + std::to_string(++_games));
    Outcome r = ombrisk("--storage '" + storage.string() + "' --autoplay " + mode +
                        " --seconds 120 " + extra);
    // An ASSERT would not compile here, because it returns nothing from a function that must
    // return a path. An empty folder gives an empty path, which callers can check for.
    EXPECT_EQ(r.code, 0) << r.err;
    fs::path found;
    for (const auto& item : fs::directory_iterator(storage / "replays")) found = item.path();
    return found;
  }
  nlohmann::json report(const fs::path& file) { return nlohmann::json::parse(slurp(file)); }

 private:
  int _games = 0;
};

}  // namespace

TEST_F(ReplayCommandLine, ABotGamesRecordingReplaysWithTheSameResults) {
  for (const char* mode : {"Vovevazaruv", "Duzevivaz"}) {
    fs::path recording = botGame(mode, "--chaos");
    ASSERT_FALSE(recording.empty()) << mode;
    Outcome r = ombrisk("--replay '" + recording.string() + "' --report '" +
                        (dir / "report.json").string() + "'");
    EXPECT_EQ(r.code, 0) << mode << "\n" << r.out << r.err;
    // Both modes write to the same report name, so it is read before the next run.
    nlohmann::json rep = report(dir / "report.json");
    EXPECT_TRUE(rep["match"].get<bool>()) << rep.dump(2);
    EXPECT_EQ(rep["recorded"], rep["replayed"]);
    EXPECT_EQ(rep["mode"], mode);
    EXPECT_GT(rep["frames"].get<long long>(), 0);
  }
}

TEST_F(ReplayCommandLine, AReplayStoppedByFramesSaysItWasCutShort) {
  fs::path recording = botGame("Vovevazaruv");
  ASSERT_FALSE(recording.empty());
  Outcome r = ombrisk("--replay '" + recording.string() + "' --frames 30 --report '" +
                      (dir / "report.json").string() + "'");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("cut short by --frames after 30 frames"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("DIFFERENT"), std::string::npos) << r.out;
  nlohmann::json rep = report(dir / "report.json");
  // With only 30 frames played there is no verdict: match is null, neither true nor false, and the
  // exit code stays 0.
  EXPECT_TRUE(rep["match"].is_null()) << rep.dump(2);
}

TEST_F(ReplayCommandLine, ChangedResultsAreReportedAsADifference) {
  fs::path recording = botGame("Vovevazaruv");
  std::string error;
  auto read = Recording::decode(slurp(recording), error);
  ASSERT_TRUE(read) << error;
  // Encoding again after the change keeps the file readable, so only the stored score disagrees
  // with the frames. If the replay comes to 1000, the file claims 1080.
  read->results.score += 80;
  fs::path changed = dir / "changed.ombrisk-replay";
  std::ofstream(changed, std::ios::binary) << read->encode();
  Outcome r = ombrisk("--replay '" + changed.string() + "' --report '" +
                      (dir / "report.json").string() + "'");
  EXPECT_EQ(r.code, 3) << r.out << r.err;
  nlohmann::json rep = report(dir / "report.json");
  EXPECT_FALSE(rep["match"].get<bool>());
  EXPECT_EQ(rep["recorded"]["score"].get<int>(), rep["replayed"]["score"].get<int>() + 80);
}

TEST_F(ReplayCommandLine, TheSameSeedPlaysTheSameBotGame) {
  fs::path a = botGame("Vovevazaruv", "--seed 1234");
  fs::path b = botGame("Vovevazaruv", "--seed 1234");
  std::string error;
  auto first = Recording::decode(slurp(a), error);
  auto second = Recording::decode(slurp(b), error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_EQ(first->seed, 1234u);
  // The results must be equal in full, but of the frames only the count is compared.
  EXPECT_EQ(first->results, second->results);
  EXPECT_EQ(first->frames.size(), second->frames.size());
}

TEST_F(ReplayCommandLine, ABadFileIsRefusedInOneLineNamingItAndWhy) {
  fs::path recording = botGame("Vovevazaruv");
  std::string good = slurp(recording);
  // A well-formed recording without frames, so that its build version is what gets it refused.
  Recording other;
  other.buildVersion = "0.0.1";
  other.mode = "Vovevazaruv";
  struct Case {
    std::string name;
    std::string bytes;
    std::string reason;
  };
  // The damaged case keeps the first 30 bytes and the full length, so it is not taken for a
  // truncated file.
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "truncated"},
      {"foreign", "{\"not\": \"a recording\"}", "not an Ombrisk recording"},
      {"damaged", good.substr(0, 30) + std::string(good.size() - 30, '\x55'), "damaged"},
      {"other-build", other.encode(), "another version"},
  };
  for (const Case& c : cases) {
    fs::path file = dir / (c.name + ".ombrisk-replay");
    std::ofstream(file, std::ios::binary) << c.bytes;
    Outcome r = ombrisk("--replay '" + file.string() + "' --report '" +
                        (dir / "never.json").string() + "'");
    EXPECT_EQ(r.code, 1) << c.name;
    // One newline means one line: a second message or a usage text would fail here.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    // No case may write this report, so one name serves them all.
    EXPECT_FALSE(fs::exists(dir / "never.json")) << c.name;
  }
  Outcome missing = ombrisk("--replay '" + (dir / "nowhere").string() + "'");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("nowhere"), std::string::npos) << missing.err;
}
