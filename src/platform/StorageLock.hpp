#pragma once

#include <filesystem>
#include <string>

namespace platform {

// One game at a time per storage folder: an advisory lock on the folder itself, taken at once or
// not at all (it never waits), held as long as the object lives and let go by the system when the
// process ends, however it ends. Two copies of the game on one folder would each save over the
// other's record, so the second one is told the folder is busy.
//
//   platform::StorageLock lock(dir);
//   if (!lock.held()) { report(lock.error()); ... }
//
// Temporary files that an interrupted write left ("<name>.tmp-XXXXXX", see Storage::write) are
// only removed by a process holding the lock of their folder (or of a folder above it): without
// it, one of them could be the live temporary file of another copy's save.
class StorageLock {
 public:
  enum class Status {
    Held,    // this object holds the lock
    Busy,    // another process (or another lock object of this one) holds it
    Failed,  // the folder cannot be opened or locked
  };

  explicit StorageLock(std::filesystem::path dir);
  ~StorageLock();
  StorageLock(StorageLock&& other) noexcept;
  StorageLock& operator=(StorageLock&& other) noexcept;
  StorageLock(const StorageLock&) = delete;
  StorageLock& operator=(const StorageLock&) = delete;

  Status status() const { return _status; }
  bool held() const { return _status == Status::Held; }
  // One line naming the folder and what is wrong; empty while the lock is held.
  const std::string& error() const { return _error; }
  const std::filesystem::path& dir() const { return _dir; }

  // Whether a lock object of this process holds `dir` or a folder that holds it.
  static bool heldFor(const std::filesystem::path& dir);

 private:
  void release();

  std::filesystem::path _dir;
  std::filesystem::path _canonical;  // as compared by heldFor()
  int _fd = -1;
  Status _status = Status::Failed;
  std::string _error;
};

}  // namespace platform
