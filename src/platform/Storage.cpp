/*
 * Keeps whole files in one folder, replacing them through a temporary file and a rename. Each
 * public call that takes a name first has it checked and joined to the folder by _pathOf(),
 * directly or through a call it makes, and calls that change a name end in _syncDir() to make the
 * change durable. Failures are mostly told by the return value, with the reason left in the shared
 * _lastError. setAside() builds on exists() and damagedCopies() to rename a bad file and prune the
 * older copies.
 */
#include "platform/Storage.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/OutsideData.hpp"
#include "platform/StorageLock.hpp"
#include "platform/Web.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Temporary files are "<name>.tmp-" followed by six characters of mkostemp.
constexpr const char* temporarySuffix = ".tmp-";
constexpr std::size_t temporaryRandomChars = 6;
constexpr const char* damagedSuffix = ".damaged-";

// A zero byte is refused because the system calls take C strings and would cut the name short
// there, reaching another file than the one asked for.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string errnoText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Writes everything, retrying on short writes and interruptions.
bool writeAll(int fd, std::string_view content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Storage::Storage(fs::path dir) : _dir(std::move(dir)) {}

std::optional<fs::path> Storage::_pathOf(std::string_view name) const {
  if (!isPlainName(name)) {
    _lastError = "refused file name \"" + std::string(name) + "\"";
    return std::nullopt;
  }
  return _dir / fs::path(std::string(name));
}

std::optional<std::string> Storage::read(std::string_view name, std::size_t maxBytes) const {
  auto path = _pathOf(name);
  if (!path) return std::nullopt;
  std::error_code ec;
  // Turns away folders and missing files before the read; an error during the check counts as not
  // a regular file.
  if (!fs::is_regular_file(*path, ec)) {
    _lastError = path->string() + " is not a readable file";
    return std::nullopt;
  }
  auto content = readBounded(*path, maxBytes, _lastError);
  return content;
}

bool Storage::write(std::string_view name, std::string_view content) const {
  auto path = _pathOf(name);
  if (!path) return false;
  // Without the folder's lock, a temporary file of this name may be another copy's live one.
  if (StorageLock::heldFor(_dir)) _removeLeftovers(std::string(name));
  std::string pattern;
  try {
    pattern = (_dir / fs::path(std::string(name) + temporarySuffix + "XXXXXX")).string();
  } catch (const std::exception& error) {
    _lastError = error.what();
    return false;
  }
  // mkostemp puts the chosen characters over the X's in place, so it needs a writable buffer that
  // ends in a zero byte. From then on `temp` holds the real name.
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    _lastError = errnoText("cannot create a temporary file in " + _dir.string());
    return false;
  }
  auto fail = [&](const std::string& what) {
    // The text is made before close and unlink, which may change errno.
    _lastError = errnoText(what);
    ::close(fd);
    ::unlink(temp.data());
    return false;
  };
  if (!writeAll(fd, content)) return fail("cannot write " + std::string(temp.data()));
  if (::fsync(fd) != 0) return fail("cannot flush " + std::string(temp.data()));
  // Closed before the rename because close can still report a write error, and the old file must
  // stay when it does. The descriptor is not closed a second time on failure, since its number may
  // already belong to another file.
  if (::close(fd) != 0) {
    _lastError = errnoText("cannot close " + std::string(temp.data()));
    ::unlink(temp.data());
    return false;
  }
  if (::rename(temp.data(), path->c_str()) != 0) {
    _lastError = errnoText("cannot replace " + path->string());
    ::unlink(temp.data());
    return false;
  }
  // The new name is only durable once the folder itself reaches the disk.
  return _syncDir();
}

bool Storage::exists(std::string_view name) const {
  auto path = _pathOf(name);
  if (!path) return false;
  std::error_code ec;
  return fs::exists(*path, ec);
}

bool Storage::rename(std::string_view from, std::string_view to) const {
  // Both names are checked before anything is touched; if both are refused, lastError() speaks of
  // `to`.
  auto source = _pathOf(from);
  auto target = _pathOf(to);
  if (!source || !target) return false;
  if (::rename(source->c_str(), target->c_str()) != 0) {
    _lastError = errnoText("cannot rename " + source->string() + " to " + target->string());
    return false;
  }
  return _syncDir();
}

std::optional<std::string> Storage::setAside(std::string_view name) const {
  if (!_pathOf(name)) return std::nullopt;
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // UTC does not jump back an hour as local time can, and the fixed-width fields make the order of
  // the names the order in time.
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
  // The seconds take 15 characters and this adds five, as in ".123Z", well within the 40 bytes.
  std::snprintf(stamp + std::strlen(stamp), 16, ".%03dZ", int(millis));
  std::string copy = std::string(name) + damagedSuffix + stamp;
  // Two copies within one millisecond: the later one gets a number, which still sorts after.
  for (int n = 1; exists(copy) && n < 10000; ++n) {
    char number[16];
    // Four digits with leading zeros keep text order equal to number order: "-0002" sorts before
    // "-0010".
    std::snprintf(number, sizeof number, "-%04d", n);
    copy = std::string(name) + damagedSuffix + stamp + number;
  }
  auto source = _pathOf(name);
  auto target = _pathOf(copy);
  if (!target || ::rename(source->c_str(), target->c_str()) != 0) {
    _lastError = errnoText("cannot rename " + source->string() + " to " + copy);
    return std::nullopt;
  }
  std::vector<std::string> copies = damagedCopies(name);
  // Oldest first, so the front of the list goes: with 12 copies, i = 0 and 1 are deleted and 10
  // stay. Adding to i instead of subtracting from size() avoids an unsigned wrap when there are
  // fewer than 10.
  for (std::size_t i = 0; i + maxDamagedCopies < copies.size(); ++i) {
    std::error_code ignored;
    fs::remove(_dir / copies[i], ignored);
  }
  // The result is not looked at: the file has already moved, so its new name is returned, and a
  // failed flush shows only in lastError().
  _syncDir();
  return copy;
}

std::vector<std::string> Storage::damagedCopies(std::string_view name) const {
  std::vector<std::string> copies;
  try {
    const std::string prefix = std::string(name) + damagedSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string file = it->path().filename().string();
      // Something must follow the prefix, so a file named by the bare prefix is not listed.
      if (file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0)
        copies.push_back(file);
    }
  } catch (const std::exception&) {
    // An unreadable folder lists nothing.
  }
  // A folder is listed in no set order; setAside() relies on this sort to delete the oldest
  // copies.
  std::sort(copies.begin(), copies.end());
  return copies;
}

void Storage::_removeLeftovers(const std::string& name) const {
  try {
    const std::string prefix = name + temporarySuffix;
    std::error_code ec;
    for (fs::directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string file = it->path().filename().string();
      // The exact length keeps other files that merely share the prefix: for "save", only names of
      // 9 + 6 = 15 characters match.
      if (file.size() == prefix.size() + temporaryRandomChars &&
          file.compare(0, prefix.size(), prefix) == 0) {
        std::error_code ignored;
        fs::remove(it->path(), ignored);
      }
    }
  } catch (const std::exception&) {
    // Leftovers only cost room; the write goes on.
  }
}

bool Storage::_syncDir() const {
  int fd = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    _lastError = errnoText("cannot open " + _dir.string());
    return false;
  }
  // Some file systems cannot flush a folder at all (EINVAL); the rename stands there as it is.
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  // errno is read before close can change it.
  if (!ok) _lastError = errnoText("cannot flush " + _dir.string());
  ::close(fd);
#ifdef __EMSCRIPTEN__
  // In a browser the folder lives in memory until it is copied to the page's IndexedDB.
  if (ok) web::persistStorage();
#endif
  return ok;
}

}  // namespace platform
