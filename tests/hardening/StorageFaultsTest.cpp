// Saving when the storage is full, read-only or out of reach: the previous save stays whole, the
// failure is logged and reported, and nothing throws.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/Record.hpp"
#include "game/SaveFile.hpp"
#include "game/utils/XORcipher.hpp"
#include "hardening/KillRecords.hpp"
#include "platform/Log.hpp"
#include "platform/Storage.hpp"
#include "platform/StorageLock.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zandrel::ombrisk::Record;
using zandrel::ombrisk::SaveFile;

// Small enough that both fit the tiny file system together.
const Record before(json{{"music", true}, {"totalPoints", 4200}, {"score-crescendo", 4200}});
// Differs from `before` in both shared keys and in its set of keys, so comparing the JSON text is
// enough to tell which of the two was read back.
const Record after(json{{"music", false}, {"totalPoints", 9000}, {"activePlayerName", "Zo\u00eb"}});

class StorageFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.path();
    ASSERT_FALSE(dir.empty());
    previousSink =
        platform::setLogSink([this](std::string_view line) { logged.emplace_back(line); });
  }
  void TearDown() override {
    if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
    platform::setLogSink(std::move(previousSink));
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
  }

  // A tiny file system of its own on `dir`; false (with the reason) when mounting is not allowed.
  bool mountTinyTmpfs(std::string& why) {
    // The mount hides whatever `dir` held before, so tests call this before their first save.
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
      why = std::string("cannot mount a 64 KiB tmpfs (needs root and CAP_SYS_ADMIN): ") +
            std::strerror(errno);
      return false;
    }
    mounted = true;
    return true;
  }
  // Fills the file system until a write fails.
  void fillUp() {
    // Each flush pushes its 4096-byte block to the file system; once one fails, the stream is bad
    // and the next write ends the loop. On 64 KiB that comes after 16 blocks at most, and the
    // loop's own bound is there for a file system that is not tiny.
    std::ofstream filler(dir / "filler", std::ios::binary);
    std::string block(4096, 'f');
    for (int i = 0; i < 100000 && filler.write(block.data(), std::streamsize(block.size())); ++i)
      filler.flush();
  }
  std::vector<std::string> filesIn() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::size_t linesStartingWith(const std::string& prefix) const {
    std::size_t n = 0;
    // rfind with position 0 can match only at the start of the line, and the comparison adds 0 or
    // 1.
    for (const std::string& line : logged) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  // Reads through a Storage and SaveFile of its own, so the answer comes from what is stored and
  // not from anything the tested object remembers.
  std::string loaded() {
    platform::Storage storage(dir);
    Record record;
    EXPECT_EQ(SaveFile(storage, hardening::killKey).load(record), SaveFile::Read::Loaded);
    return record.toJson();
  }

  TempDir temp;
  fs::path dir;
  // Set only once the mount has succeeded, so that TearDown never unmounts a folder that was not
  // mounted.
  bool mounted = false;
  std::vector<std::string> logged;
  platform::LogSink previousSink;
};

}  // namespace

// Only the copy of the game that holds the folder's lock may take a temporary file for a leftover:
// without the lock it may be another copy's save under way.
TEST_F(StorageFaults, LeftoversOfAKilledWriteGoAtTheNextSaveUnderTheLockAndNothingElseDoes) {
  const std::vector<std::string> others = {"hviuqnzafinessye.damaged",
                                           "hviuqnzafinessye.tmp-toolong", "other.tmp-a1B2c3"};
  const std::vector<std::string> leftovers = {"hviuqnzafinessye.tmp-ZZZZZZ",
                                              "hviuqnzafinessye.tmp-a1B2c3"};
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "with the folder's lock" : "without the folder's lock");
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    for (const std::string& name : leftovers) std::ofstream(dir / name) << "half a save";
    for (const std::string& name : others) std::ofstream(dir / name) << "not ours to remove";
    std::optional<platform::StorageLock> lock;
    if (locked) {
      lock.emplace(dir);
      ASSERT_TRUE(lock->held()) << lock->error();
    }
    platform::Storage storage(dir);
    ASSERT_TRUE(SaveFile(storage, hardening::killKey).save(before));
    std::vector<std::string> expected = others;
    expected.push_back("hviuqnzafinessye");
    if (!locked) expected.insert(expected.end(), leftovers.begin(), leftovers.end());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> files = filesIn();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, expected);
  }
}

TEST_F(StorageFaults, AFullFileSystemKeepsThePreviousSaveWhole) {
  std::string why;
  if (!mountTinyTmpfs(why)) GTEST_SKIP() << why;
  platform::Storage storage(dir);
  SaveFile file(storage, hardening::killKey);
  ASSERT_TRUE(file.save(before));
  fillUp();

  // Starts as true so that a save that throws, and so assigns nothing, also fails the check below.
  bool written = true;
  EXPECT_NO_THROW(written = file.save(after));
  EXPECT_FALSE(written);
  EXPECT_EQ(linesStartingWith("SAVE FAILED: "), 1u);
  EXPECT_EQ(loaded(), before.toJson());
  std::vector<std::string> files = filesIn();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"filler", "hviuqnzafinessye"}))
      << "a temporary file was left";

  // Once there is room again, the next save goes through.
  fs::remove(dir / "filler");
  // The same SaveFile object is used again on purpose: a failed save must not leave it unusable.
  EXPECT_TRUE(file.save(after));
  EXPECT_EQ(loaded(), after.toJson());
}

TEST_F(StorageFaults, AReadOnlyFileSystemKeepsThePreviousSaveWhole) {
  std::string why;
  if (!mountTinyTmpfs(why)) GTEST_SKIP() << why;
  platform::Storage storage(dir);
  SaveFile file(storage, hardening::killKey);
  ASSERT_TRUE(file.save(before));
  // MS_REMOUNT changes the flags of the mount already there and keeps its files; a second plain
  // mount would hide the save that `loaded` has to read.
  ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
      << std::strerror(errno);

  EXPECT_FALSE(file.save(after));
  EXPECT_EQ(linesStartingWith("SAVE FAILED: "), 1u);
  EXPECT_EQ(loaded(), before.toJson());
}

// Permissions do not stop root, so the check runs in a child that gives up root first.
TEST_F(StorageFaults, AStorageFolderOutOfReachReadsAsEmptyAndRefusesTheSave) {
  platform::Storage storage(dir);
  ASSERT_TRUE(SaveFile(storage, hardening::killKey).save(before));
  // Without search permission on the folder, even a file whose name is known cannot be opened.
  fs::permissions(dir, fs::perms::none);
  // The statement runs in a child process, so root is given up there only. The group goes first,
  // because after setuid the process may no longer change it. Each exit code names the step that
  // went wrong: 10 for giving up root, 11 and 12 for the load, 13 for a save that claimed success.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(10);
        Record record;
        SaveFile file(storage, hardening::killKey);
        if (file.load(record) == SaveFile::Read::Loaded) std::_Exit(11);
        if (!record.vars().empty()) std::_Exit(12);
        if (file.save(after)) std::_Exit(13);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The parent may not be root either, so it needs its access back before it can read the save.
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(loaded(), before.toJson());
}
