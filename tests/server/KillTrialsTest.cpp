/*
 * Each trial starts the service, loads it with a burst, kills it and then compares what the
 * database holds with what was answered. runTrials does this for both databases; the caller passes
 * a function that lists the stored ids and reports on the database's state through a string. The
 * set of acknowledged ids grows over the whole run.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "server/Burst.hpp"
#include "server/PostgresCluster.hpp"
#include "server/ServerProcess.hpp"
#include "support/TempDir.hpp"

// The service is killed with SIGKILL in the middle of a burst of submissions, again and again on
// the same database: after every kill the database opens clean and holds every entry that was
// answered 200. OMBRISK_KILL_TRIALS sets the number of trials (10 by default; the long run,
// scripts/server-kill-trials.sh, makes 100); OMBRISK_KILL_SEED replays a run's kill moments.

namespace {

int trials() {
  const char* n = std::getenv("OMBRISK_KILL_TRIALS");
  // atoi gives 0 for text that is no number, so the floor of 1 keeps the loop from being skipped.
  return n ? std::max(1, std::atoi(n)) : 10;
}

unsigned seed() {
  const char* s = std::getenv("OMBRISK_KILL_SEED");
  return s ? unsigned(std::strtoul(s, nullptr, 10)) : std::random_device{}();
}

std::string acceptAll(const TempDir& dir) {
  std::string path = (dir.path() / "accept.sh").string();
  // The stream is a temporary, closed at the end of this statement, so the script is complete
  // before anything runs it.
  std::ofstream(path) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

std::vector<std::string> serviceArgs(const std::string& db, const std::string& verifier) {
  // The burst comes from one address, so both rates are 0 to keep limits from answering in place
  // of the database.
  return {"--db",           db,  "--verifier",    verifier, "--workers", "4",
          "--rate-address", "0", "--rate-player", "0"};
}

// The ids of the SQLite file's entries that have their recording, after an integrity check.
std::set<std::string> sqliteIds(const std::string& path, std::string& check) {
  std::set<std::string> ids;
  sqlite3* db = nullptr;
  // Write access lets SQLite recover from a journal the killed process left behind. Without the
  // create flag a missing file is an error, not a new empty database.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    check = "cannot open";
    return ids;
  }
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
  check = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                                        : "no answer";
  sqlite3_finalize(s);
  // The join leaves out an entry whose recording is missing, so half an entry counts as lost.
  sqlite3_prepare_v2(db, "SELECT s.id FROM scores s JOIN recordings r ON r.id = s.id", -1, &s,
                     nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    ids.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return ids;
}

template <class Ids>
void runTrials(const std::string& db, const std::string& verifier, Ids ids) {
  unsigned s = seed();
  std::printf("kill trials: %d, OMBRISK_KILL_SEED=%u\n", trials(), s);
  std::mt19937 random(s);
  std::set<std::string> acked;
  long long answered = 0;
  for (int trial = 0; trial < trials(); ++trial) {
    ServerProcess server(serviceArgs(db, verifier));
    ASSERT_TRUE(server.running()) << "trial " << trial;
    {
      // Each trial starts in a number range of its own: trial 2 begins between 200,000,000 and
      // 200,000,999.
      Burst burst(server.port(), 8, std::uint64_t(trial) * 100'000'000ull + random() % 1000);
      // Waits 50 to 449 ms, so the kill lands at varying points of the burst.
      std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 400));
      // The kill comes before the burst is stopped, because submissions must still be under way
      // when the process dies.
      server.kill9();
      burst.stop();
      auto now = burst.acknowledged();
      answered += long(now.size());
      acked.insert(now.begin(), now.end());
    }
    std::string check;
    // The call also fills check, so it has to come before the assertion on it.
    std::set<std::string> kept = ids(check);
    ASSERT_EQ(check, "ok") << "trial " << trial;
    std::vector<std::string> lost;
    // Both sets are sorted, as set_difference requires. Entries kept but never acknowledged are no
    // failure: the kill can fall between the commit and the answer.
    std::set_difference(acked.begin(), acked.end(), kept.begin(), kept.end(),
                        std::back_inserter(lost));
    ASSERT_TRUE(lost.empty()) << "trial " << trial << ": " << lost.size()
                              << " acknowledged entries lost";
  }
  std::printf("kill trials: %zu acknowledged entries, every one kept\n", acked.size());
  // Without a single answered submission the trials would pass and prove nothing.
  EXPECT_GT(answered, 0);
}

TEST(KillTrials, SqliteKeepsEveryAcknowledgedEntry) {
  TempDir dir;
  std::string file = (dir.path() / "scores.sqlite").string();
  runTrials("sqlite:" + file, acceptAll(dir),
            [&](std::string& check) { return sqliteIds(file, check); });
}

TEST(KillTrials, PostgresKeepsEveryAcknowledgedEntry) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << "PostgreSQL 15 is not installed here";
  TempDir dir;
  runTrials(pg.url(), acceptAll(dir), [&](std::string& check) {
    std::set<std::string> ids;
    std::string out = pg.psql("SELECT s.id FROM scores s JOIN recordings r ON r.id = s.id");
    std::istringstream in(out);
    // psql's output includes its error messages, so only lines of 64 characters, the length of an
    // id, are taken.
    for (std::string line; std::getline(in, line);)
      if (line.size() == 64) ids.insert(line);
    check = pg.psql("SELECT 'ok'").find("ok") == 0 ? "ok" : out;
    return ids;
  });
}

}  // namespace
