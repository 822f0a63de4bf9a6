// One game at a time per storage folder: the second taker of a folder's lock is told at once, and
// the lock goes with its holder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/StorageLock.hpp"
#include "support/TempDir.hpp"

namespace {

using platform::StorageLock;

// Tries the lock from a process of its own: what a second copy of the game would find.
StorageLock::Status statusInAnotherProcess(const std::filesystem::path& dir) {
  pid_t pid = ::fork();
  if (pid == 0) _exit(int(StorageLock(dir).status()));
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? StorageLock::Status(WEXITSTATUS(status)) : StorageLock::Status::Failed;
}

}  // namespace

TEST(StorageLock, ASecondTakerIsToldTheFolderIsBusyUntilTheHolderLetsGo) {
  TempDir dir;
  std::optional<StorageLock> first(std::in_place, dir.path());
  ASSERT_TRUE(first->held()) << first->error();
  EXPECT_TRUE(first->error().empty());
  EXPECT_EQ(statusInAnotherProcess(dir.path()), StorageLock::Status::Busy);
  {
    StorageLock second(dir.path());
    EXPECT_EQ(second.status(), StorageLock::Status::Busy);
    EXPECT_NE(second.error().find(dir.path().string()), std::string::npos) << second.error();
    EXPECT_EQ(second.error().find('\n'), std::string::npos);
  }
  // A lock handed on stays held; the one it came from holds nothing.
  StorageLock moved(std::move(*first));
  EXPECT_TRUE(moved.held());
  first.reset();
  EXPECT_EQ(statusInAnotherProcess(dir.path()), StorageLock::Status::Busy);
  moved = StorageLock(dir.path() / "nowhere");
  EXPECT_EQ(moved.status(), StorageLock::Status::Failed);
  EXPECT_EQ(statusInAnotherProcess(dir.path()), StorageLock::Status::Held);
  EXPECT_TRUE(StorageLock(dir.path()).held());
}

TEST(StorageLock, AFolderCountsAsLockedWhenItOrAFolderAboveItIsHeldHere) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "game" / "replays");
  std::filesystem::create_directories(dir.path() / "gamer");
  const auto game = dir.path() / "game";
  EXPECT_FALSE(StorageLock::heldFor(game));
  {
    StorageLock lock(game);
    ASSERT_TRUE(lock.held()) << lock.error();
    EXPECT_TRUE(StorageLock::heldFor(game));
    EXPECT_TRUE(StorageLock::heldFor(game / "replays"));
    EXPECT_TRUE(StorageLock::heldFor(dir.path() / "gamer" / ".." / "game" / "replays"));
    EXPECT_FALSE(StorageLock::heldFor(dir.path() / "gamer"));
    EXPECT_FALSE(StorageLock::heldFor(dir.path()));
  }
  EXPECT_FALSE(StorageLock::heldFor(game));
}
