#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The app's private storage directory, seen as whole files addressed by plain names
// ("hviuqnzafinessye"). A name is one path component: empty names, "." and ".." and names holding a
// slash are refused, so nothing outside the directory is ever touched. No call throws.
class Storage {
 public:
  explicit Storage(std::filesystem::path dir);

  const std::filesystem::path& dir() const { return _dir; }

  // Files larger than this are refused unless a reader gives a limit of its own.
  static constexpr std::size_t defaultMaxBytes = 16 * 1024 * 1024;

  // The whole file, or nullopt when it does not exist, cannot be read or holds more than
  // `maxBytes` (lastError() says which).
  std::optional<std::string> read(std::string_view name,
                                  std::size_t maxBytes = defaultMaxBytes) const;
  // Replaces the file with `content` atomically: a uniquely named temporary file in the same
  // folder is written and flushed to disk, then renamed over the old one, and the folder is
  // flushed. Either the old content or the new one survives a crash, never half of one.
  // Returns false (and leaves the old file as it was) when anything fails. While this process
  // holds the folder's StorageLock, a temporary file left by an earlier process killed in the
  // middle of a write of the same name is removed first, so such leftovers never pile up.
  bool write(std::string_view name, std::string_view content) const;
  bool exists(std::string_view name) const;
  // Renames `from` to `to`, replacing `to` if it exists. Returns false when it fails.
  bool rename(std::string_view from, std::string_view to) const;

  // How many damaged copies of one file are kept.
  static constexpr std::size_t maxDamagedCopies = 10;
  // Moves a damaged file out of the way under a name of its own, "<name>.damaged-" followed by
  // the UTC time (20240501T183000.123Z), so that no later copy replaces an earlier one. Only the
  // newest `maxDamagedCopies` copies of the name are kept; older ones are deleted. Returns the
  // copy's name, or nullopt when the file could not be moved.
  std::optional<std::string> setAside(std::string_view name) const;
  // The damaged copies of `name`, the oldest first.
  std::vector<std::string> damagedCopies(std::string_view name) const;

  // The reason for the last failure of this object's calls, for log lines ("" when none yet).
  const std::string& lastError() const { return _lastError; }

 private:
  std::optional<std::filesystem::path> _pathOf(std::string_view name) const;
  bool _syncDir() const;
  void _removeLeftovers(const std::string& name) const;

  std::filesystem::path _dir;
  mutable std::string _lastError;
};

}  // namespace platform
