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
