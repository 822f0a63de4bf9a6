#pragma once

#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

namespace server {

// The order of each mode's entries (score high to low, ties by arrival), kept in the process so
// that a rank is a lookup instead of a count over the board. It holds only each entry's score
// and sequence number, and only what the database holds: a store catches it up from the
// database's entries, in the order they were committed, before each answer that needs a rank,
// so several processes on one database give the same ranks. Safe to share between threads.
class RankIndex {
 public:
  // One entry as the database gives it; `order` is its place in commit order (every entry
  // committed after it has a greater one).
  struct Row {
    std::string mode;
    long long score = 0;
    long long seq = 0;
    long long order = 0;
  };
  // An entry of the window around another: its sequence number and competition rank.
  struct Placed {
    long long rank = 0;
    long long seq = 0;
  };

  // The order of the last entry taken in (0: none).
  long long caughtUp() const;
  // Takes in the rows past caughtUp(), which come in commit order; rows taken in already (a
  // thread that read the database before another caught up) are skipped.
  void add(const std::vector<Row>& rows);

  // 1 + the number of entries of `mode` with a higher score.
  long long rank(const std::string& mode, long long score) const;
  // Up to `limit` entries centred on the entry (score, seq): (limit - 1) / 2 above it where
  // there are as many, then it and those below; each with its rank (ties share one).
  std::vector<Placed> around(const std::string& mode, long long score, long long seq,
                             int limit) const;
  long long size(const std::string& mode) const;

 private:
  struct Key {
    long long score;
    long long seq;
  };
  // The keys of one mode in board order, in blocks of a bounded size, so that an insertion moves
  // at most one block's keys and a position sums the sizes of the blocks before. Each block's
  // last key and size are also kept side by side, so that finding a block and counting the keys
  // before it read two short arrays instead of every block.
  struct Board {
    std::vector<std::vector<Key>> blocks;
    std::vector<Key> lasts;
    std::vector<int> sizes;
    long long size = 0;
    std::size_t blockOf(Key k) const;  // the first block whose last key is not before k
    void insert(Key k);
    void rebuild(std::vector<Key> keys);
    long long position(Key k) const;  // keys listed before k
  };
  static bool before(const Key& a, const Key& b) {
    return a.score > b.score || (a.score == b.score && a.seq < b.seq);
  }

  mutable std::shared_mutex _mutex;
  std::map<std::string, Board, std::less<>> _boards;
  long long _caughtUp = 0;
};

}  // namespace server
