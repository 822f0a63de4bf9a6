#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "game/replay/ReplayStore.hpp"

namespace fs = std::filesystem;
using namespace zandrel::ombrisk::replay;

namespace {

struct ReplayStoreTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("ombrisk-replays-" + std::to_string(::getpid()));
  void TearDown() override { fs::remove_all(dir); }

  fs::path add(ReplayStore& store, const std::string& mode, int score, bool quit = false) {
    Recording r;
    r.buildVersion = buildVersion();
    r.mode = mode;
    r.results.score = score;
    r.results.quit = quit;
    r.frames = {{1.0 / 60, Frame::Kind::Playing}};
    std::string error;
    auto path = store.add(r, error);
    EXPECT_TRUE(path) << error;
    return path.value_or(fs::path());
  }
};

}  // namespace

TEST_F(ReplayStoreTest, KeepsTheLastTenAndTheBestOfEachMode) {
  ReplayStore store(dir);
  fs::path bestClassic = add(store, "Duzevivaz", 9000);
  fs::path bestOther = add(store, "Vovevazaruv", 800);
  add(store, "Duzevivaz", 50000, true);  // a quit keeps no result, so it is no best game
  for (int i = 0; i < 12; ++i) add(store, i % 2 ? "Duzevivaz" : "Vovevazaruv", 10 * i);
  std::vector<ReplayStore::Entry> kept = store.entries();
  ASSERT_EQ(kept.size(), 12u);
  EXPECT_EQ(kept[0].path, bestClassic);
  EXPECT_EQ(kept[1].path, bestOther);
  EXPECT_EQ(kept[2].score, 20);  // the oldest of the last ten
  std::vector<ReplayStore::Entry> best = store.best();
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].path, bestClassic);
  EXPECT_EQ(best[1].path, bestOther);
  // Nothing but the kept recordings is left in the folder.
  std::size_t files = 0;
  for (const auto& item : fs::directory_iterator(store.dir())) files += item.is_regular_file();
  EXPECT_EQ(files, 12u);
}

TEST_F(ReplayStoreTest, GamesEndingTogetherGetNamesOfTheirOwn) {
  ReplayStore store(dir);
  std::set<fs::path> names;
  for (int i = 0; i < 5; ++i) names.insert(add(store, "Duzevivaz", 5));
  EXPECT_EQ(names.size(), 5u);
}

TEST_F(ReplayStoreTest, AnUnwritableFolderIsReported) {
  fs::create_directories(dir);
  std::ofstream(dir / "replays") << "a file where the folder should be";
  ReplayStore store(dir);
  Recording r;
  r.mode = "Duzevivaz";
  std::string error;
  EXPECT_FALSE(store.add(r, error));
  EXPECT_FALSE(error.empty());
}

// A file in the folder that is not one of the store's recordings (a copy the player renamed, a
// name at the very end of the order) is neither listed nor removed, and later games are kept.
TEST_F(ReplayStoreTest, NamesThatAreNotTheStoresAreLeftAloneAndGamesAreStillKept) {
  struct Case {
    const char* name;
    bool listed;
  } cases[] = {
      {"best-Duzevivaz-1.ombrisk-replay", false},
      {"-Duzevivaz-1.ombrisk-replay", false},
      {"0000000001-Duzevivaz-1.ombrisk-replay", false},
      {"99999999999999999999-Duzevivaz-5.ombrisk-replay", false},  // beyond any order
      {"0000000000000000000x-Duzevivaz-5.ombrisk-replay", false},
      {"+0000000000000000001-Duzevivaz-5.ombrisk-replay", false},
      {"00000000000000000001-Duze vivaz-5.ombrisk-replay", false},
      {"00000000000000000001--5.ombrisk-replay", false},
      {"00000000000000000001-Duzevivaz-99999999999.ombrisk-replay", false},
      {"00000000000000000001-Duzevivaz-.ombrisk-replay", false},
      {"09223372036854775807-Duzevivaz-5.ombrisk-replay", true},  // the last order there is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "replays");
    std::ofstream(dir / "replays" / c.name);
    ReplayStore store(dir);
    std::vector<fs::path> added;
    for (int i = 0; i < 12; ++i) added.push_back(add(store, "Vovevazaruv", i));
    EXPECT_TRUE(fs::exists(dir / "replays" / c.name));
    std::set<fs::path> listed;
    for (const auto& entry : store.entries()) listed.insert(entry.path.filename());
    EXPECT_EQ(listed.count(c.name), c.listed ? 1u : 0u);
    // The last ten games stay (a listed name counts as one of them), each under a name of its own.
    for (std::size_t i = c.listed ? 3 : 2; i < added.size(); ++i)
      EXPECT_TRUE(fs::exists(added[i])) << i;
    EXPECT_EQ(std::set<fs::path>(added.begin(), added.end()).size(), added.size());
  }
}
