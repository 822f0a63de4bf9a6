#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/Recording.hpp"

namespace zandrel::ombrisk::replay {

// The recordings kept in the storage folder's "replays" folder: the last ten games and the best
// game of each mode. Each file's name tells its order, mode and score, so that keeping and
// listing need not open any.
class ReplayStore {
 public:
  static constexpr std::size_t kept = 10;

  explicit ReplayStore(std::filesystem::path storageDir);

  struct Entry {
    std::filesystem::path path;
    long long order = 0;  // sorts the games in the order they ended
    std::string mode;
    int score = 0;
    bool quit = false;
  };

  // Writes the recording atomically, then removes what is no longer kept. Returns the file's
  // path, or nullopt (with the reason in `error`) when it could not be written.
  std::optional<std::filesystem::path> add(const Recording& recording, std::string& error);
  // Every kept recording, oldest first.
  std::vector<Entry> entries() const;
  // The best kept game of each mode that has one (highest score; the earlier one on a tie).
  std::vector<Entry> best() const;

  const std::filesystem::path& dir() const { return _dir; }

 private:
  void prune() const;
  std::filesystem::path _dir;
};

}  // namespace zandrel::ombrisk::replay
