/*
 * Checks file storage in one folder: whole-file writes, reads, renames, refused names and the
 * copies kept of damaged files. The tests go through the storage object and then often look at the
 * folder directly, since a leftover temporary file or a stray copy would not show in the returned
 * values. Each test starts with an empty store folder inside a temporary root.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Storage.hpp"

namespace {

namespace fs = std::filesystem;

class StorageTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ombrisk-storage-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // The store sits one level below the root, so a name such as "../escaped" would land where the
    // test can see it and TearDown removes it.
    fs::create_directory(root / "store");
  }
  void TearDown() override { fs::remove_all(root); }

  std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Counts direct entries, folders included, without going into them.
  std::size_t filesIn(const fs::path& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  fs::path root;
  platform::Storage store() { return platform::Storage(root / "store"); }
};

TEST_F(StorageTest, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  platform::Storage s = store();
  // The explicit length keeps the zero byte in the middle, where a plain literal would be cut. The
  // text has 29 bytes, and the 30th is the literal's closing zero.
  const std::string bytes("line one\nbinary \0 and \xff bytes", 30);
  ASSERT_TRUE(s.write("save", "an older and much longer content that must disappear entirely"));
  ASSERT_TRUE(s.write("save", bytes));

  EXPECT_TRUE(s.exists("save"));
  EXPECT_EQ(s.read("save"), bytes);
  EXPECT_EQ(contentOf(root / "store" / "save"), bytes);
  EXPECT_EQ(filesIn(root / "store"), 1u);
}

TEST_F(StorageTest, MissingFileReadsAsNothing) {
  platform::Storage s = store();
  EXPECT_FALSE(s.exists("save"));
  EXPECT_EQ(s.read("save"), std::nullopt);
  EXPECT_TRUE(s.write("empty", ""));
  // An empty file reads as an empty string, which callers can tell from the nullopt of a missing
  // one.
  EXPECT_EQ(s.read("empty"), std::string());
}

TEST_F(StorageTest, WriteThatCannotFinishKeepsWhatWasThere) {
  platform::Storage s = store();
  // A folder in the way: the temporary file is written, the rename over it fails.
  fs::create_directories(root / "store" / "save" / "inside");
  EXPECT_FALSE(s.write("save", "new"));
  EXPECT_FALSE(s.lastError().empty());
  EXPECT_TRUE(fs::is_directory(root / "store" / "save" / "inside"));
  // The one entry is the "save" folder, so the temporary file was removed after the failed rename.
  EXPECT_EQ(filesIn(root / "store"), 1u);

  platform::Storage gone(root / "no-such-folder");
  EXPECT_FALSE(gone.write("save", "new"));
  EXPECT_FALSE(fs::exists(root / "no-such-folder"));
}

TEST_F(StorageTest, NamesThatLeaveTheFolderAreRefused) {
  platform::Storage s = store();
  ASSERT_TRUE(s.write("good", "kept"));
  // An absolute name matters too: joining a folder and "/tmp/escaped" with the path operator drops
  // the folder.
  for (const char* name : {"", ".", "..", "../escaped", "sub/file", "/tmp/escaped"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(s.write(name, "x"));
    EXPECT_EQ(s.read(name), std::nullopt);
    EXPECT_FALSE(s.exists(name));
    EXPECT_FALSE(s.rename("good", name));
    EXPECT_FALSE(s.rename(name, "good"));
  }
  EXPECT_FALSE(fs::exists(root / "escaped"));
  EXPECT_EQ(s.read("good"), "kept");
}

TEST_F(StorageTest, RenameMovesTheFileOverAnyOlderOne) {
  platform::Storage s = store();
  ASSERT_TRUE(s.write("save", "current"));
  ASSERT_TRUE(s.write("save.old", "older"));
  EXPECT_TRUE(s.rename("save", "save.old"));
  EXPECT_FALSE(s.exists("save"));
  EXPECT_EQ(s.read("save.old"), "current");
  EXPECT_FALSE(s.rename("save", "other"));
}

}  // namespace

TEST_F(StorageTest, DamagedCopiesKeepNamesOfTheirOwnAndOnlyTheNewestTen) {
  platform::Storage s = store();
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(s.write("save", "damaged " + std::to_string(i)));
    auto copy = s.setAside("save");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->rfind("save.damaged-", 0), 0u) << *copy;
    EXPECT_FALSE(s.exists("save"));
  }
  std::vector<std::string> copies = s.damagedCopies("save");
  ASSERT_EQ(copies.size(), platform::Storage::maxDamagedCopies);
  // Copies are listed oldest first. Of the twelve, numbered 0 to 11, the first two are dropped, so
  // copies[0] holds "damaged 2" and copies[9] "damaged 11". The 2 depends on the limit being ten.
  for (std::size_t i = 0; i < copies.size(); ++i)
    EXPECT_EQ(s.read(copies[i]), "damaged " + std::to_string(i + 2)) << copies[i];
  EXPECT_EQ(filesIn(root / "store"), copies.size());
  EXPECT_FALSE(s.setAside("save"));  // nothing left to move
}
