/*
 * Runs the built program as a separate process, lets its bot play without a window, and judges the
 * run by what it leaves behind: the exit code, the error text, a JSON report, screenshots and the
 * save file. Each test has its own temporary folder, so the counters in the save start from
 * nothing. The later checks compare these sources with one another, for instance the score in the
 * report with the one in the save.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/SaveFile.hpp"
#include "game/Settings.hpp"
#include "game/utils/XORcipher.hpp"
#include "platform/Storage.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int code;
  std::string err;
};

// The bot plays the real game through the program's own command line.
struct Autoplay : ::testing::Test {
  TempDir temp;
  fs::path dir = temp.path();
  void SetUp() override { fs::create_directories(dir / "storage"); }

  // Blocks until the program ends. The fixed paths are quoted here, but args goes in as it is, so
  // callers quote their own paths. Standard output is dropped, and the error file is written anew
  // by each run.
  Outcome ombrisk(const std::string& args) {
    fs::path err = dir / "stderr";
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                      OMBRISK_BINARY + "' --headless --no-intro --storage '" +
                      (dir / "storage").string() + "' " + args + " >/dev/null 2>'" + err.string() +
                      "'";
    int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    // system returns a wait status and not the exit code itself: on Linux an exit with 2 arrives
    // as 512, and WEXITSTATUS turns it back into 2.
    return {WEXITSTATUS(status), text.str()};
  }
  // The save file the run left, read with the shipped settings' key.
  zandrel::ombrisk::SaveFile::SavedDatas savedDatas() {
    std::string error;
    auto settings =
        zandrel::ombrisk::Settings::load(OMBRISK_SOURCE_DIR "/assets/settings.json", error);
    // EXPECT notes the failure and goes on, which is why the settings are tested again before they
    // are dereferenced below.
    EXPECT_TRUE(settings) << error;
    platform::Storage storage(dir / "storage");
    return zandrel::ombrisk::SaveFile(storage, settings ? settings->saveKey() : "").getSavedDatas();
  }
  // Only good after a run that was given this path with --report; parse throws if there is no
  // valid JSON to read.
  nlohmann::json report() {
    std::ifstream in(dir / "report.json");
    return nlohmann::json::parse(in);
  }
};

}  // namespace

TEST_F(Autoplay, PlaysAGameToItsEndAndReportsItAndTheRun) {
  // Vovevazaruv gives no spare life; the time bound keeps a lucky bot from playing for ever.
  Outcome r =
      ombrisk("--autoplay Vovevazaruv --games 1 --seconds 240 --report '" +
              (dir / "report.json").string() + "' --shots '" + (dir / "shots").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json rep = report();
  const nlohmann::json& run = rep["run"];
  EXPECT_GT(run["frames"].get<long long>(), 60);
  // Time in the run is counted in frames of 1/60 second, not by the clock: 600 frames must report
  // 10 seconds, however fast they were computed.
  EXPECT_NEAR(run["simulatedSeconds"].get<double>(), run["frames"].get<double>() / 60, 0.01);
  EXPECT_GT(run["peakResidentMB"].get<double>(), 1);
  for (const char* times : {"frameMs", "worldUpdateMs"}) {
    EXPECT_GE(run[times]["p99"].get<double>(), run[times]["median"].get<double>()) << times;
    EXPECT_GE(run[times]["max"].get<double>(), run[times]["p99"].get<double>()) << times;
  }
  // The count at a death is one of the moments the overall maximum covers, so it can equal that
  // maximum but not exceed it.
  EXPECT_LE(run["maxEnemiesAtDeath"].get<long long>(), run["maxEnemies"].get<long long>());
  EXPECT_TRUE(fs::exists(dir / "shots" / "0002-Welcome.png"));
  EXPECT_TRUE(fs::exists(dir / "shots" / "0003-Playing.png"));

  // The time bound may end the run before a death, and then no game is listed. The checks on the
  // run itself have been made by now; only those on a finished game are skipped.
  if (rep["games"].empty()) GTEST_SKIP() << "the bot survived the whole time bound";
  const nlohmann::json& game = rep["games"][0];
  EXPECT_EQ(game["mode"], "Vovevazaruv");
  EXPECT_EQ(game["deaths"], 1);
  // A score of 240 would pass and one of 250 would not.
  EXPECT_EQ(game["score"].get<int>() % 80, 0);  // every kill counts eight times
  EXPECT_GT(game["totalTime"].get<double>(), 0);

  // The save file holds the game's results.
  auto saved = savedDatas();
  // Exactly one, since the storage folder was empty when the run began.
  EXPECT_EQ(saved.record.counter("modes"), 1);
  EXPECT_EQ(saved.record.counter("deaths"), 1);
  // A bot that dies without a kill has no score to look for, so the score counters are compared
  // only above zero.
  if (game["score"].get<int>() > 0) {
    EXPECT_EQ(saved.record.counter("score-vovevazaruv"), game["score"].get<int>());
    EXPECT_EQ(saved.record.counter("totalPoints"), game["score"].get<int>());
  }
}

// Bad arguments end the program with code 2, and the message lists the modes that would have been
// accepted.
TEST_F(Autoplay, AnUnknownModeNamesTheModes) {
  Outcome r = ombrisk("--autoplay Tetris --seconds 30");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("Duzevivaz, Vovevazaruv"), std::string::npos) << r.err;
}

TEST_F(Autoplay, ItsOptionsNeedTheBot) {
  Outcome r = ombrisk("--games 3");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--autoplay"), std::string::npos) << r.err;
}

TEST_F(Autoplay, ASoakOfBothModesWithTroubleAtRandomMomentsEndsCleanly) {
  // The short form of scripts/soak.sh: under the sanitizers of the test build any report or leak
  // makes the program exit with an error.
  Outcome r =
      ombrisk("--autoplay Duzevivaz,Vovevazaruv --chaos --games 1000 --seconds 900 --report '" +
              (dir / "report.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json rep = report();
  // The time bound is meant to end this run: 1000 games in 900 seconds would leave less than a
  // second for each.
  EXPECT_NEAR(rep["run"]["simulatedSeconds"].get<double>(), 900, 1);
  EXPECT_GT(rep["run"]["chaosEvents"].get<int>(), 0);
  // Two games at least, so that both modes had their turn, in the order of the list.
  ASSERT_GE(rep["games"].size(), 2u);
  EXPECT_EQ(rep["games"][0]["mode"], "Duzevivaz");
  EXPECT_EQ(rep["games"][1]["mode"], "Vovevazaruv");
  auto saved = savedDatas();
  EXPECT_EQ(saved.read, zandrel::ombrisk::SaveFile::Read::Loaded);
  // The save may count more games than the report lists, but never fewer, or the troubles would
  // have cost a result.
  EXPECT_GE(saved.record.counter("modes"), (long long)rep["games"].size());
}
