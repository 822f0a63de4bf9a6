/*
 * Takes a non-blocking flock on the folder's own descriptor and mirrors each success in a
 * process-wide list of canonical paths. The constructor opens, locks and then lists the folder;
 * release() takes it off the list and closes the descriptor, and both the destructor and move
 * assignment go through it. heldFor() answers from the list alone. The mutex guards that list, not
 * the lock objects themselves.
 */
#include "platform/StorageLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The folders whose locks this process holds, as canonical paths.
struct HeldFolders {
  std::mutex mutex;
  std::vector<fs::path> dirs;
};
HeldFolders& heldFolders() {
  static HeldFolders held;
  return held;
}

// weakly_canonical resolves the part of the path that exists and normalises the rest, so a folder
// not made yet can still be compared.
fs::path canonicalOf(const fs::path& dir) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  return ec ? dir.lexically_normal() : canonical;
}

// Whether `inner` is `outer` or lies somewhere below it.
bool within(const fs::path& inner, const fs::path& outer) {
  // Whole path elements are compared, not characters: "/a/bc" is not within "/a/b", because the
  // walk stops at "b" against "bc" with `outer` not used up.
  auto [end, rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  // A trailing separator leaves an empty last element that matches anything.
  return end == outer.end() || (std::next(end) == outer.end() && end->empty());
}

}  // namespace

// `_canonical` is computed from `_dir`, not from the parameter, which has been moved from by then;
// this needs `_dir` to stay declared first.
StorageLock::StorageLock(fs::path dir) : _dir(std::move(dir)), _canonical(canonicalOf(_dir)) {
  _fd = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (_fd < 0) {
    _error =
        "cannot use the storage directory " + _dir.string() + " (" + std::strerror(errno) + ")";
    return;
  }
  int status = -1;
  do {
    status = ::flock(_fd, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status != 0) {
    // Saved before close(), which may overwrite errno.
    const int why = errno;
    ::close(_fd);
    _fd = -1;
    if (why == EWOULDBLOCK) {
      _status = Status::Busy;
      _error = "another copy of the game is using " + _dir.string();
    } else {
      _error =
          "cannot lock the storage directory " + _dir.string() + " (" + std::strerror(why) + ")";
    }
    return;
  }
  _status = Status::Held;
  std::lock_guard<std::mutex> guard(heldFolders().mutex);
  heldFolders().dirs.push_back(_canonical);
}

StorageLock::~StorageLock() {
  release();
}

// The source is left with descriptor -1, so its release() does nothing and the list entry, found
// by path, passes to the new owner.
StorageLock::StorageLock(StorageLock&& other) noexcept
    : _dir(std::move(other._dir)),
      _canonical(std::move(other._canonical)),
      _fd(std::exchange(other._fd, -1)),
      _status(std::exchange(other._status, Status::Failed)),
      _error(std::move(other._error)) {}

StorageLock& StorageLock::operator=(StorageLock&& other) noexcept {
  if (this != &other) {
    release();
    _dir = std::move(other._dir);
    _canonical = std::move(other._canonical);
    _fd = std::exchange(other._fd, -1);
    _status = std::exchange(other._status, Status::Failed);
    _error = std::move(other._error);
  }
  return *this;
}

void StorageLock::release() {
  if (_fd < 0) return;
  {
    // The entry goes before the descriptor is closed, so heldFor() does not report a lock already
    // let go.
    std::lock_guard<std::mutex> guard(heldFolders().mutex);
    auto& dirs = heldFolders().dirs;
    auto it = std::find(dirs.begin(), dirs.end(), _canonical);
    if (it != dirs.end()) dirs.erase(it);
  }
  // Closing the folder's only descriptor of this lock lets it go.
  ::close(_fd);
  _fd = -1;
  _status = Status::Failed;
}

bool StorageLock::heldFor(const fs::path& dir) {
  const fs::path canonical = canonicalOf(dir);
  std::lock_guard<std::mutex> guard(heldFolders().mutex);
  for (const fs::path& held : heldFolders().dirs) {
    if (within(canonical, held)) return true;
  }
  return false;
}

}  // namespace platform
