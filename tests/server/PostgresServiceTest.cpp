/*
 * Runs the real service against a throw-away PostgreSQL cluster: several processes on one
 * database, a scores table from before the ord column, and a database restart while submissions
 * come in. The fixture owns the cluster and the folder, and each test starts its own processes
 * through start(). What the service answers over HTTP is compared with what psql reads straight
 * from the tables.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "server/Burst.hpp"
#include "server/PostgresCluster.hpp"
#include "server/Recordings.hpp"
#include "server/ServerProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using json = nlohmann::json;

class PostgresService : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests can take the cluster for
    // granted.
    if (!pg.available()) GTEST_SKIP() << "PostgreSQL 15 is not installed here";
  }
  std::unique_ptr<ServerProcess> start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--db", pg.url(), "--workers", "2"};
    // Extra options go after the common ones, so a test can add a verifier or limits of its own.
    args.insert(args.end(), extra.begin(), extra.end());
    auto s = std::make_unique<ServerProcess>(args, (dir.path() / "server.log").string());
    EXPECT_TRUE(s->running());
    return s;
  }
  // The servers are locals of the test bodies and so are gone before the fixture's cluster is
  // stopped and its folder removed.
  PostgresCluster pg;
  TempDir dir;
};

TEST_F(PostgresService, ThreeProcessesServeOneBoard) {
  std::vector<std::unique_ptr<ServerProcess>> servers;
  // All three are up before the first submission, so none can have learned the entries merely by
  // reading them at its start.
  for (int i = 0; i < 3; ++i) servers.push_back(start());
  const char* games[] = {"duzevivaz-minutes", "duzevivaz-window", "vovevazaruv-short"};
  std::string firstId, secondId;
  for (int i = 0; i < 3; ++i) {
    auto c = servers[std::size_t(i)]->client();
    auto r = c->Post(
        ("/api/scores?player=" + std::to_string(i + 1) + "&name=P" + std::to_string(i)).c_str(),
        recordings::golden(games[i]), "application/octet-stream");
    ASSERT_EQ(r->status, 200) << r->body;
    if (i == 0) firstId = json::parse(r->body)["id"];
    if (i == 1) secondId = json::parse(r->body)["id"];
  }
  // The same game through another process is the same entry.
  auto again = servers[2]->client()->Post("/api/scores?player=9&name=Z",
                                          recordings::golden(games[0]), "application/octet-stream");
  ASSERT_EQ(again->status, 200);
  // The new player and name make no new entry; the answer carries the first one's id and rank.
  EXPECT_EQ(json::parse(again->body)["id"], firstId);
  EXPECT_EQ(json::parse(again->body)["rank"], 1);

  std::string board = servers[0]->client()->Get("/api/leaderboards/Duzevivaz")->body;
  // Two of the three games belong to this mode; the third is on the Vovevazaruv board.
  EXPECT_EQ(json::parse(board).size(), 2u);
  for (auto& s : servers) {
    EXPECT_EQ(s->client()->Get("/api/leaderboards/Duzevivaz")->body, board);
    // Each process ranks from the database's entries, whichever process entered them.
    EXPECT_EQ(s->client()->Get(("/api/leaderboards/Duzevivaz?around=" + secondId).c_str())->body,
              board);
  }
  EXPECT_EQ(servers[1]->client()->Get(("/api/replays/" + firstId).c_str())->body,
            recordings::golden(games[0]));

  auto c = servers[1]->client();
  EXPECT_EQ(
      c->Post("/api/track/ombrisk",
              "player_uid=5&version=2.0.0&language=en&os=Linux&manufacturer=PC&event=initGame",
              "application/x-www-form-urlencoded")
          ->status,
      200);
  EXPECT_EQ(c->Post("/services/saves/", R"(datas={"playerUID":5,"a":1})",
                    "application/x-www-form-urlencoded")
                ->status,
            200);
  EXPECT_EQ(c->Post("/services/saves/", R"(datas={"playerUID":5,"a":2})",
                    "application/x-www-form-urlencoded")
                ->status,
            200);
  // One row for two saves: the second record of player 5 took the place of the first. psql prints
  // bare values here, each ended by a line break.
  EXPECT_EQ(pg.psql("SELECT record FROM saves"), "{\"playerUID\":5,\"a\":2}\n");
  EXPECT_EQ(pg.psql("SELECT event FROM track"), "initGame\n");
}

TEST_F(PostgresService, ABoardMadeBeforeEntriesKeptTheirCommitOrderIsRankedAsItStands) {
  // The scores table as it was before it had an ord column, with three entries (two tied).
  pg.psql(
      "CREATE TABLE scores(seq BIGSERIAL PRIMARY KEY, id TEXT NOT NULL UNIQUE, mode TEXT NOT "
      "NULL, score BIGINT NOT NULL, name TEXT NOT NULL, player TEXT NOT NULL, game_time "
      "DOUBLE PRECISION NOT NULL, created BIGINT NOT NULL); INSERT INTO scores(id, mode, "
      "score, name, player, game_time, created) SELECT lpad(x::text, 64, '0'), 'Duzevivaz', "
      "s, 'old', '1', 60, 1799000000000 FROM (VALUES (1, 20000), (2, 9000), (3, 20000)) AS "
      "v(x, s)");
  // The service must start after the old table is in place, since bringing that table up to date
  // is what is tested.
  auto server = start();
  auto c = server->client();
  // A new game between them.
  auto r = c->Post("/api/scores?player=2&name=new", recordings::golden("duzevivaz-minutes"),
                   "application/octet-stream");
  ASSERT_EQ(r->status, 200) << r->body;
  // The golden game scores 17490, below the two tied at 20000 and above 9000, so it comes third.
  EXPECT_EQ(json::parse(r->body)["rank"], 3);
  // lpad made the ids 63 zeros and a digit; the one ending in 2 is the entry with 9000 points. The
  // ties share rank 1, rank 2 is left out, and the asked entry comes last with rank 4.
  json around = json::parse(
      c->Get(("/api/leaderboards/Duzevivaz?around=" + std::string(63, '0') + "2").c_str())->body);
  std::vector<std::pair<int, std::string>> got;
  for (const auto& e : around) got.push_back({e["rank"], e["name"]});
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                     {1, "old"}, {1, "old"}, {3, "new"}, {4, "old"}}));
  // The old rows must have been given an ord value too, not just the new one.
  EXPECT_EQ(pg.psql("SELECT COUNT(*) FROM scores WHERE ord IS NULL"), "0\n");
}

TEST_F(PostgresService, ADatabaseRestartUnderLoadAnswers503ThenRecovers) {
  std::string accept = (dir.path() / "accept.sh").string();
  std::ofstream(accept) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(accept, std::filesystem::perms::owner_all);
  // The script accepts the burst's recordings and the rates of 0 keep 429 out of the answers, so
  // the statuses below depend on the database alone.
  auto server = start({"--verifier", accept, "--rate-address", "0", "--rate-player", "0"});
  Burst burst(server->port(), 4, 777);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The cluster goes down while the burst is still sending; the wait after it leaves time for
  // submissions to meet the missing database.
  ASSERT_TRUE(pg.stop());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto health = server->client()->Get("/health");
  // The service has to answer at all before its status can be read: losing the database must not
  // take the process down.
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 503);
  ASSERT_TRUE(pg.start());
  // Back within a few seconds, without a restart of the service.
  int status = 0;
  // Up to 100 polls, 100 ms apart, give the service about ten seconds to reconnect.
  for (int i = 0; i < 100 && status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = server->client()->Get("/health")->status;
  }
  EXPECT_EQ(status, 200);
  // Lets the burst run on a little against the recovered database before it is stopped.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  burst.stop();
  auto statuses = burst.statuses();
  EXPECT_GT(statuses[503], 0);
  EXPECT_GT(statuses[200], 0);
  for (auto [code, count] : statuses)
    EXPECT_TRUE(code == 200 || code == 503) << code << " x" << count;
  // Read once after the burst has ended; each acknowledged id must then occur somewhere in this
  // text, including those answered before the restart.
  std::string stored = pg.psql("SELECT id FROM scores");
  for (const std::string& id : burst.acknowledged())
    EXPECT_NE(stored.find(id), std::string::npos) << id;
}

}  // namespace
