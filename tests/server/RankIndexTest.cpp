/*
 * Checks the ranking twice: the in-memory index against a plain sorted list that is simple enough
 * to trust as the answer, then two SQLite stores sharing one file. Both parts rest on the same
 * order, highest score first and earliest arrival first among ties, and on ties sharing the rank
 * of their first entry. The random part uses a fixed seed, so a failure comes back on the next
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "server/RankIndex.hpp"
#include "server/SqliteStore.hpp"
#include "support/TempDir.hpp"

namespace {

using server::Entry;
using server::Ranked;
using server::RankIndex;

struct Key {
  long long score, seq;
};

// The board as a plain sorted list: the answers the index must give.
struct Reference {
  // Kept sorted by falling score, then by rising seq; rank and around both depend on this order.
  std::vector<Key> keys;
  void add(Key k) {
    // Inserts before the first key that sorts after k, so the list stays in order without a full
    // sort.
    keys.insert(std::upper_bound(keys.begin(), keys.end(), k,
                                 [](const Key& a, const Key& b) {
                                   return a.score > b.score ||
                                          (a.score == b.score && a.seq < b.seq);
                                 }),
                k);
  }
  // One more than the number of strictly higher scores. With 900, 700, 500, 500 both 500s rank 3,
  // and a 300 would rank 5. The score need not be on the board.
  long long rank(long long score) const {
    return 1 +
           std::count_if(keys.begin(), keys.end(), [&](const Key& k) { return k.score > score; });
  }
  std::vector<RankIndex::Placed> around(long long score, long long seq, int limit) const {
    // Ends as the position of the given entry, or the place where it would stand.
    long long at = 0;
    while (at < (long long)keys.size() &&
           (keys[at].score > score || (keys[at].score == score && keys[at].seq < seq)))
      ++at;
    std::vector<RankIndex::Placed> out;
    // Puts half of the other rows above the entry, rounded down: limit 5 at position 7 starts at
    // 5, and limit 2 starts at the entry itself. Near the top the start is held at 0, so the
    // window then reaches further down.
    long long start = std::max(0LL, at - (limit - 1) / 2);
    // A row tied with the one above it in the window copies that rank; otherwise its rank is its
    // position plus one. The first row has its rank counted in full, since its tie may begin above
    // the window.
    for (long long i = start; i < (long long)keys.size() && (int)out.size() < limit; ++i)
      out.push_back({i > start && keys[i].score == keys[i - 1].score ? out.back().rank
                     : i == start                                    ? rank(keys[i].score)
                                                                     : i + 1,
                     keys[i].seq});
    return out;
  }
};

// The four-iterator form of equal also compares the lengths, so a window that is cut short does
// not pass.
bool same(const std::vector<RankIndex::Placed>& a, const std::vector<RankIndex::Placed>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.rank == y.rank && x.seq == y.seq;
  });
}

TEST(RankIndex, AgreesWithASortedListThroughBulkLoadsInsertionsAndTies) {
  std::mt19937 random(7);
  RankIndex index;
  Reference ref;
  long long seq = 0;
  // A first large batch (sorted in one go), then small ones (inserted one by one, splitting
  // blocks); scores from a narrow range so that ties are common, also across blocks.
  for (int batch : {5000, 1, 3, 40, 700, 1, 2000}) {
    std::vector<RankIndex::Row> rows;
    for (int i = 0; i < batch; ++i) {
      ++seq;
      // 900 possible scores for 5000 rows gives five or six entries to a score on average.
      long long score = random() % 900;
      rows.push_back({"Duzevivaz", score, seq, seq});
      ref.add({score, seq});
    }
    // The odd batches, 1, 3 and 1, each add a row to a second mode. It takes a seq as well, so the
    // first mode's numbers have gaps.
    if (batch % 2) rows.push_back({"Vovevazaruv", 5, ++seq, seq});
    index.add(rows);
    index.add(rows);  // a second reader's copy of the same rows is skipped
    // Adding the same rows twice must leave the size equal to the reference, which took each row
    // once.
    ASSERT_EQ(index.size("Duzevivaz"), (long long)ref.keys.size());
    for (int probe = 0; probe < 60; ++probe) {
      // Picks an entry that exists, so the window is centred on a real row, often one inside a
      // tie.
      const Key& k = ref.keys[random() % ref.keys.size()];
      ASSERT_EQ(index.rank("Duzevivaz", k.score), ref.rank(k.score));
      for (int limit : {1, 2, 20, 101})
        ASSERT_TRUE(same(index.around("Duzevivaz", k.score, k.seq, limit),
                         ref.around(k.score, k.seq, limit)))
            << "score " << k.score << " seq " << k.seq << " limit " << limit;
    }
  }
  // The two ends of the board, where a window has no rows above or below the entry.
  const Key& top = ref.keys.front();
  const Key& last = ref.keys.back();
  EXPECT_TRUE(
      same(index.around("Duzevivaz", top.score, top.seq, 5), ref.around(top.score, top.seq, 5)));
  EXPECT_TRUE(same(index.around("Duzevivaz", last.score, last.seq, 5),
                   ref.around(last.score, last.seq, 5)));
  // 1 << 20 is 1048576, while the scores here stop at 899.
  EXPECT_EQ(index.rank("Duzevivaz", 1 << 20), 1) << "above every entry";
  // A mode without entries ranks any score first and has an empty window, rather than failing.
  EXPECT_EQ(index.rank("Nomode", 10), 1);
  EXPECT_TRUE(index.around("Nomode", 10, 1, 20).empty());
  // That mode's rows all score 5, so a 4 comes after all three of them, at rank 4.
  EXPECT_EQ(index.rank("Vovevazaruv", 4), index.size("Vovevazaruv") + 1) << "modes apart";
}

TEST(RankIndex, ASecondStoreOnTheSameFileRanksWhatTheFirstEntered) {
  TempDir dir;
  std::string path = (dir.path() / "scores.sqlite").string();
  server::SqliteStore first(path, 2);
  std::vector<Entry> entered;
  // Three tied at 500 between others: ties share a rank and are listed by arrival.
  for (long long score : {100, 500, 900, 500, 700, 500, 300}) {
    Entry e;
    // The ids differ in their last letter, a to g in order of arrival; entered[1], [3] and [5] are
    // the three tied at 500.
    e.id = std::string(63, '0') + char('a' + entered.size());
    e.mode = "Duzevivaz";
    e.score = score;
    e.name = "p" + std::to_string(entered.size());
    e.player = "1";
    entered.push_back(e);
    first.addScore(e, "bytes");
  }
  // Opened before the late entry is added, so it must pick that entry up from the file and not
  // just from what it read at the start.
  server::SqliteStore second(path, 2);  // as another process would open it
  Entry late = entered[0];
  // The copy needs an id of its own, or it would be the same entry as entered[0].
  late.id = std::string(63, '1') + 'z';
  late.score = 600;
  Ranked placed = first.addScore(late, "bytes");
  EXPECT_EQ(placed.rank, 3);
  // 900, 700, 600, 500 (three), 300, 100
  for (server::Store* store :
       {static_cast<server::Store*>(&first), static_cast<server::Store*>(&second)}) {
    // The board reads 900, 700, 600, 500, 500, 500, 300, 100 and entered[3] is the middle 500, at
    // position 4 from zero. Five rows around it start at position 2, the 600; after the tie at
    // rank 4 the 300 has rank 7.
    std::vector<Ranked> window = store->board("Duzevivaz", 5, entered[3].id);
    std::vector<std::pair<long long, long long>> got;
    for (const Ranked& r : window) got.push_back({r.rank, r.entry.score});
    EXPECT_EQ(got, (std::vector<std::pair<long long, long long>>{
                       {3, 600}, {4, 500}, {4, 500}, {4, 500}, {7, 300}}));
    // Stops here on a wrong size, before the rows are read by index.
    ASSERT_EQ(window.size(), 5u);
    EXPECT_EQ(window[1].entry.id, entered[1].id) << "ties by arrival";
    EXPECT_EQ(window[2].entry.id, entered[3].id);
    EXPECT_EQ(store->find(late.id)->rank, 3);
    // The score of 100 has seven entries above it, the late one included.
    EXPECT_EQ(store->find(entered[0].id)->rank, 8);
    EXPECT_EQ(store->board("Duzevivaz", 3, entered[0].id).back().entry.id, entered[0].id)
        << "the last entry with the two above it";
    EXPECT_TRUE(store->board("Duzevivaz", 3, std::string(64, 'f')).empty());
  }
}

}  // namespace
