/*
 * Keeps each mode's keys sorted in blocks and answers rank questions from them. add() feeds new
 * rows into the boards under the exclusive lock, while the queries share the lock. rank() and
 * around() both rest on Board::position(), which finds a key's block and counts what lies before
 * it. The Board methods take no lock themselves and must keep `blocks`, `lasts`, `sizes` and
 * `size` in step.
 */
#include "server/RankIndex.hpp"

#include <algorithm>
#include <climits>
#include <mutex>

namespace server {

namespace {

// Keys per block: a block splits in two past twice this.
constexpr std::size_t blockSize = 512;

}  // namespace

// Binary search over the last keys; gives blocks.size() when k comes after every key.
std::size_t RankIndex::Board::blockOf(Key k) const {
  return std::size_t(std::partition_point(lasts.begin(), lasts.end(),
                                          [&](const Key& last) { return before(last, k); }) -
                     lasts.begin());
}

void RankIndex::Board::insert(Key k) {
  ++size;
  if (blocks.empty()) {
    blocks.push_back({k});
    lasts.push_back(k);
    sizes.push_back(1);
    return;
  }
  // A key past the end belongs to the last block, hence the clamp.
  std::size_t b = std::min(blockOf(k), blocks.size() - 1);
  auto& block = blocks[b];
  block.insert(std::upper_bound(block.begin(), block.end(), k, before), k);
  lasts[b] = block.back();
  sizes[b] = int(block.size());
  // The 1025th key triggers the split, into 512 and 513 keys. The upper half's last key and size
  // are read before it is moved away.
  if (block.size() > 2 * blockSize) {
    std::vector<Key> upper(block.begin() + long(blockSize), block.end());
    block.resize(blockSize);
    lasts[b] = block.back();
    sizes[b] = int(block.size());
    lasts.insert(lasts.begin() + long(b) + 1, upper.back());
    sizes.insert(sizes.begin() + long(b) + 1, int(upper.size()));
    blocks.insert(blocks.begin() + long(b) + 1, std::move(upper));
  }
}

// Replaces the whole board. 1200 keys become blocks of 512, 512 and 176, leaving room for later
// insertions.
void RankIndex::Board::rebuild(std::vector<Key> keys) {
  std::sort(keys.begin(), keys.end(), before);
  blocks.clear();
  lasts.clear();
  sizes.clear();
  size = (long long)keys.size();
  for (std::size_t at = 0; at < keys.size(); at += blockSize) {
    auto end = keys.begin() + long(std::min(keys.size(), at + blockSize));
    blocks.emplace_back(keys.begin() + long(at), end);
    lasts.push_back(blocks.back().back());
    sizes.push_back(int(blocks.back().size()));
  }
}

// k itself need not be on the board. Past the last block the sum of sizes is already the answer.
long long RankIndex::Board::position(Key k) const {
  std::size_t b = blockOf(k);
  long long count = 0;
  for (std::size_t i = 0; i < b; ++i) count += sizes[i];
  if (b == blocks.size()) return count;
  const auto& block = blocks[b];
  return count + (std::lower_bound(block.begin(), block.end(), k, before) - block.begin());
}

long long RankIndex::caughtUp() const {
  std::shared_lock lock(_mutex);
  return _caughtUp;
}

void RankIndex::add(const std::vector<Row>& rows) {
  // Most catch-ups find nothing new: they take no exclusive lock.
  if (rows.empty() || rows.back().order <= caughtUp()) return;
  std::unique_lock lock(_mutex);
  // Looked up again under the exclusive lock, because another thread may have added the same rows
  // since the check above.
  auto fresh =
      std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.order > _caughtUp; });
  if (fresh == rows.end()) return;
  // Many rows for a mode at once (the first catch-up of a large board) are sorted in one go.
  std::map<std::string, std::vector<Key>, std::less<>> byMode;
  for (auto r = fresh; r != rows.end(); ++r) {
    byMode[r->mode].push_back({r->score, r->seq});
    _caughtUp = std::max(_caughtUp, r->order);
  }
  for (auto& [mode, keys] : byMode) {
    Board& board = _boards[mode];
    // Sorting everything pays off once the batch is large beside the board: with 800 keys, more
    // than 164 new ones cause a rebuild.
    if ((long long)keys.size() > board.size / 8 + 64) {
      for (const auto& b : board.blocks) keys.insert(keys.end(), b.begin(), b.end());
      board.rebuild(std::move(keys));
    } else {
      for (const Key& k : keys) board.insert(k);
    }
  }
}

long long RankIndex::rank(const std::string& mode, long long score) const {
  std::shared_lock lock(_mutex);
  auto it = _boards.find(mode);
  if (it == _boards.end()) return 1;
  // The smallest seq sorts before every entry of this score, so only higher scores are counted:
  // among 90, 80, 80 the rank of 80 is 2.
  return it->second.position({score, LLONG_MIN}) + 1;
}

std::vector<RankIndex::Placed> RankIndex::around(const std::string& mode, long long score,
                                                 long long seq, int limit) const {
  std::shared_lock lock(_mutex);
  std::vector<Placed> out;
  auto it = _boards.find(mode);
  if (it == _boards.end() || limit <= 0) return out;
  const Board& board = it->second;
  long long at = board.position({score, seq});
  // With limit 5 and the entry at position 10 the window starts at 8; near the top it starts at 0.
  long long start = std::max(0LL, at - (limit - 1) / 2);
  // The block and the place in it where the window starts.
  std::size_t block = 0;
  long long offset = start, previous = 0;
  // Start 700 over blocks of 512 and 600 keys ends in the second block at offset 188.
  while (block < board.blocks.size() && offset >= board.sizes[block])
    offset -= board.sizes[block++];
  for (; block < board.blocks.size() && int(out.size()) < limit; ++block, offset = 0) {
    const auto& keys = board.blocks[block];
    for (auto k = keys.begin() + long(offset); k != keys.end() && int(out.size()) < limit; ++k) {
      long long rank = start + (long long)out.size() + 1;
      if (out.empty()) {
        // The window may open in the middle of a tie, so the first rank is counted from the board.
        // Later rows take their place in the list, or the rank above when the scores are equal.
        rank = board.position({k->score, LLONG_MIN}) + 1;
      } else if (k->score == previous) {
        rank = out.back().rank;
      }
      previous = k->score;
      out.push_back({rank, k->seq});
    }
  }
  return out;
}

long long RankIndex::size(const std::string& mode) const {
  std::shared_lock lock(_mutex);
  auto it = _boards.find(mode);
  return it == _boards.end() ? 0 : it->second.size;
}

}  // namespace server
