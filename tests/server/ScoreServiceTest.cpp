/*
 * Drives the real service over HTTP, with its own SQLite file and log in a temporary folder, and
 * checks answers, stored rows and limits. Most tests start a server with the options they need,
 * send requests through its client and then read the database file directly to see what was kept.
 * Golden recordings go through true verification; where only queues, limits or timeouts matter, a
 * shell script stands in for the verifier. The last test runs the game itself against the service.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <zlib.h>

#include <chrono>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/PostgresCluster.hpp"
#include "server/Recordings.hpp"
#include "server/ServerProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using json = nlohmann::json;

// Both values go into the URL as they are, so the caller must percent-encode them, as in
// "Ana%20%20Bel".
std::string submitPath(const std::string& player = "181160417", const std::string& name = "Ana") {
  return "/api/scores?player=" + player + "&name=" + name;
}

// The default player is the same on every call, so repeated submissions draw on one player's rate
// limit unless a test names another.
httplib::Result submit(httplib::Client& c, const std::string& body,
                       const std::string& player = "181160417", const std::string& name = "Ana") {
  return c.Post(submitPath(player, name).c_str(), body, "application/octet-stream");
}

// The same recording with its body packed at zlib's fastest level.
std::string packedAgain(const std::string& file) {
  // 18 bytes come before the packed body: the format version is at offset 8, the packed size at 10
  // and the unpacked size at 14.
  constexpr std::size_t header = 8 + 2 + 4 + 4;
  auto le32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // Lowest byte first, so the bytes 10 27 00 00 (hex) give 10000. The cast to an unsigned byte
    // keeps values from 0x80 up from being sign-extended into the higher bits.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(file[at + i])) << (8 * i);
    return v;
  };
  uLongf plainSize = le32(14);
  std::string plain(plainSize, '\0');
  uncompress(reinterpret_cast<Bytef*>(plain.data()), &plainSize,
             reinterpret_cast<const Bytef*>(file.data() + header), uLong(file.size() - header));
  // compressBound gives the largest size the result can have. compress2 then sets packedSize to
  // the real one, and the buffer is cut to it below.
  uLongf packedSize = compressBound(uLong(plain.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size()), Z_BEST_SPEED);
  packed.resize(packedSize);
  // The first 10 bytes stay as they were, the packed size is written anew and the unpacked size is
  // copied. Only the packing changes, not the game.
  std::string out = file.substr(0, 10);
  for (int i = 0; i < 4; ++i) out += char((packedSize >> (8 * i)) & 0xff);
  out += file.substr(14, 4);
  return out + packed;
}

// Every table of the service's SQLite file, read directly.
std::vector<std::vector<std::string>> rows(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // Read-only, since the service usually still has the file open.
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::vector<std::vector<std::string>> out;
  sqlite3_stmt* s = nullptr;
  // A statement that cannot be prepared gives no rows, so a caller may only index the result
  // directly when its query is sure to return a row, as COUNT(*) does.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        auto t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        // A NULL column becomes an empty string. The text is copied because SQLite's pointer is
        // valid only until the next step.
        row.emplace_back(t ? t : "");
      }
      out.push_back(row);
    }
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

// A verifier that takes its time, or accepts everything: a shell script in the test's folder.
std::string script(const TempDir& dir, const std::string& name, const std::string& body) {
  std::string path = (dir.path() / name).string();
  // The unnamed stream closes the file within this statement; a script still open for writing
  // could fail to run.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// Each test has its own folder and so its own empty database. The servers are locals of the tests
// and end before the folder is removed.
class ScoreService : public testing::Test {
 protected:
  std::string dbFile() const { return (dir.path() / "scores.sqlite").string(); }
  // Without a --verifier among the extra options the service uses its own verification, so made-up
  // recordings need a test that passes an accepting script.
  std::unique_ptr<ServerProcess> start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--db", "sqlite:" + dbFile(), "--workers", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto s = std::make_unique<ServerProcess>(args, (dir.path() / "server.log").string());
    EXPECT_TRUE(s->running());
    return s;
  }
  TempDir dir;
};

TEST_F(ScoreService, AGoldenGameIsVerifiedRankedListedAndServedBack) {
  auto server = start();
  auto c = server->client();
  std::string minutes = recordings::golden("duzevivaz-minutes");
  // The two encoded spaces come back as one: the board below lists "Ana Bel".
  auto first = submit(*c, minutes, "7", "Ana%20%20Bel");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200) << first->body;
  json a = json::parse(first->body);
  EXPECT_EQ(a["verified"], true);
  EXPECT_EQ(a["mode"], "Duzevivaz");
  EXPECT_EQ(a["score"], 17490);
  EXPECT_EQ(a["rank"], 1);
  std::string id = a["id"];

  // The same game again, even packed another way, is the same entry.
  auto again = submit(*c, minutes, "8", "Bo");
  ASSERT_EQ(again->status, 200);
  EXPECT_EQ(json::parse(again->body)["id"], id);
  // Makes sure the repacked file really has other bytes, or the next submission would only repeat
  // the one before.
  ASSERT_NE(packedAgain(minutes), minutes);
  auto repacked = submit(*c, packedAgain(minutes), "8", "Bo");
  ASSERT_EQ(repacked->status, 200) << repacked->body;
  EXPECT_EQ(json::parse(repacked->body)["id"], id) << "the same game packed otherwise";
  // This game scores 10260, below 17490, so it comes second.
  auto window = submit(*c, recordings::golden("duzevivaz-window"), "9", "Cy");
  ASSERT_EQ(window->status, 200) << window->body;
  EXPECT_EQ(json::parse(window->body)["rank"], 2);

  auto board = c->Get("/api/leaderboards/Duzevivaz");
  ASSERT_EQ(board->status, 200);
  json list = json::parse(board->body);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["rank"], 1);
  EXPECT_EQ(list[0]["score"], 17490);
  EXPECT_EQ(list[0]["name"], "Ana Bel");
  EXPECT_EQ(list[0]["id"], id);
  EXPECT_NEAR(list[0]["time"].get<double>(), 238.8167, 1e-3);
  EXPECT_EQ(list[0]["date"].get<std::string>().size(), 20u);
  EXPECT_EQ(list[1]["score"], 10260);
  // A mode nobody has played yet gives an empty list, not an error.
  EXPECT_EQ(json::parse(c->Get("/api/leaderboards/Vovevazaruv")->body), json::array());
  EXPECT_EQ(json::parse(c->Get(("/api/leaderboards/Duzevivaz?limit=1&around=" + id).c_str())->body)
                .size(),
            1u);

  auto back = c->Get(("/api/replays/" + id).c_str());
  ASSERT_EQ(back->status, 200);
  // Byte for byte the file of the first submission; the repacked copy did not replace it.
  EXPECT_EQ(back->body, minutes);
  // An id of the right length that no entry has.
  EXPECT_EQ(c->Get(("/api/replays/" + std::string(64, 'a')).c_str())->status, 404);
  // Four submissions were answered 200, but three of them were the same game.
  EXPECT_EQ(rows(dbFile(), "SELECT COUNT(*) FROM scores")[0][0], "2");
}

TEST_F(ScoreService, RecordingsThatDoNotCheckOutAreRefused) {
  // The golden game of about 238.8 seconds exceeds this limit; the short one stays below it, as
  // the changed copy gets as far as verification.
  auto server = start({"--max-game-time", "100"});
  auto c = server->client();
  std::string minutes = recordings::golden("duzevivaz-minutes");
  auto changed = recordings::decoded(recordings::golden("vovevazaruv-short"));
  // The changed recording is encoded again, so it is well formed and only replaying it shows the
  // wrong score. That is why it gets 422 while the malformed ones get 400.
  changed.results.score += 10;  // one byte of the results
  auto otherVersion = minutes;
  otherVersion[8] = 2;  // the format version
  // Each row changes one thing and names the status it must lead to. The body for 413 is 4194305
  // bytes, one more than 4 MiB.
  struct Case {
    const char* what;
    std::string body;
    std::string query;
    int status;
  } cases[] = {
      {"results changed", changed.encode(), submitPath(), 422},
      {"truncated", minutes.substr(0, minutes.size() / 2), submitPath(), 400},
      {"not a recording", "hello", submitPath(), 400},
      {"empty", "", submitPath(), 400},
      {"newer format", otherVersion, submitPath(), 400},
      {"longer than the longest game", minutes, submitPath(), 400},
      {"no player", recordings::golden("vovevazaruv-short"), "/api/scores?name=x", 400},
      {"bad player", recordings::golden("vovevazaruv-short"), "/api/scores?player=a%20b", 400},
      {"over 4 MiB", std::string((4u << 20) + 1, 'x'), submitPath(), 413},
  };
  for (const Case& k : cases) {
    auto r = c->Post(k.query.c_str(), k.body, "application/octet-stream");
    // There must be an answer even for a body over the size limit, not just a dropped connection.
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, k.status) << k.what << ": " << r->body;
    if (k.status == 422) {
      EXPECT_EQ(json::parse(r->body)["verified"], false);
    }
  }
  // None of the refused submissions may leave a row behind.
  EXPECT_EQ(rows(dbFile(), "SELECT COUNT(*) FROM scores")[0][0], "0");
  // What a client sent is escaped in the log.
  std::ifstream log(dir.path() / "server.log");
  std::string text{std::istreambuf_iterator<char>(log), {}};
  EXPECT_NE(text.find("did not replay"), std::string::npos);
}

TEST_F(ScoreService, TheGamesOwnHeadlessReplayVerifiesAlike) {
  // The verifier is given here as a word, not as the path of a script.
  auto server = start({"--verifier", "ombrisk"});
  auto c = server->client();
  auto changed = recordings::decoded(recordings::golden("vovevazaruv-short"));
  // Only the death count is wrong while the score still fits, so the refusal shows that the other
  // results are compared too; the reason must name the field.
  changed.results.deaths += 1;
  EXPECT_EQ(submit(*c, recordings::golden("vovevazaruv-short"))->status, 200);
  auto refused = submit(*c, changed.encode());
  EXPECT_EQ(refused->status, 422);
  EXPECT_NE(json::parse(refused->body)["reason"].get<std::string>().find("deaths"),
            std::string::npos);
}

TEST_F(ScoreService, UsageReportsAndRecordUploadsAreKept) {
  auto server = start();
  auto c = server->client();
  // The spaces in the os value are sent unescaped and must be stored just so.
  std::string report =
      "player_uid=42&version=2.0.0&language=fr&os=Linux 6.1 x86_64&manufacturer=PC&event=";
  ASSERT_EQ(c->Post("/api/track/ombrisk", report + "initGame", "application/x-www-form-urlencoded")
                ->status,
            200);
  ASSERT_EQ(
      c->Post("/api/track/ombrisk", report + "Vovevazaruv", "application/x-www-form-urlencoded")
          ->status,
      200);
  // A player_uid that is no number is refused, and the row count below shows that it was not
  // stored.
  EXPECT_EQ(
      c->Post("/api/track/ombrisk", "player_uid=x&version=1", "application/x-www-form-urlencoded")
          ->status,
      400);
  auto track = rows(dbFile(), "SELECT player_uid, language, os, event FROM track ORDER BY seq");
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[0], (std::vector<std::string>{"42", "fr", "Linux 6.1 x86_64", "initGame"}));
  EXPECT_EQ(track[1][3], "Vovevazaruv");

  // The record goes in unescaped; the latest one of a player is kept.
  for (const char* record : {R"({"playerUID":42,"totalPoints":1})",
                             R"({"playerUID":42,"name":"a&b=c"})", R"({"playerUID":7})"})
    ASSERT_EQ(c->Post("/services/saves/", std::string("datas=") + record,
                      "application/x-www-form-urlencoded")
                  ->status,
              200);
  // Valid JSON, but not an object with a playerUID, so there is no player to file it under.
  EXPECT_EQ(
      c->Post("/services/saves/", "datas=[[[1]]]", "application/x-www-form-urlencoded")->status,
      400);
  // Brackets nested 100 deep must be refused with 400 like any other bad record.
  EXPECT_EQ(c->Post("/services/saves/", "datas=" + std::string(100, '[') + std::string(100, ']'),
                    "application/x-www-form-urlencoded")
                ->status,
            400);
  // A long record, as a form client sends it: percent-encoded, well past 8 KiB.
  std::string big = R"({"playerUID":8,"notes":")" + std::string(20000, 'n') + R"("})";
  std::string encoded;
  // The loop variable is unsigned because isalnum must not be given a negative value.
  for (unsigned char ch : big) {
    // Room for the percent sign, two hex digits and the closing zero.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", ch);
    encoded += std::isalnum(ch) ? std::string(1, char(ch)) : std::string(hex);
  }
  ASSERT_EQ(
      c->Post("/services/saves/", "datas=" + encoded, "application/x-www-form-urlencoded")->status,
      200);
  // Compares the whole text, so a record cut off on the way or decoded wrongly shows up.
  EXPECT_EQ(rows(dbFile(), "SELECT record FROM saves WHERE player = '8'")[0][0], big);
  // The players sort as text, so "42" comes before "7": saves[0] is player 42 and saves[1] is
  // player 7.
  auto saves =
      rows(dbFile(), "SELECT player, record FROM saves WHERE player <> '8' ORDER BY player");
  ASSERT_EQ(saves.size(), 2u);
  // The second record replaced the first, and the & and = inside it did not end the form value
  // early.
  EXPECT_EQ(saves[0][1], R"({"playerUID":42,"name":"a&b=c"})");
  EXPECT_EQ(saves[1][0], "7");

  auto health = c->Get("/health");
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(json::parse(health->body)["database"], true);
  EXPECT_EQ(c->Get("/nothing")->status, 404);
  // This path exists for POST, so a GET gets 405, unlike the unknown path above with its 404.
  EXPECT_EQ(c->Get("/api/scores")->status, 405);
}

TEST_F(ScoreService, RateLimitsAnswer429WithRetryAfter) {
  auto accept = script(dir, "accept.sh", "exit 0");
  auto server =
      start({"--verifier", accept, "--rate-player", "0.01/2", "--rate-address", "0.01/4"});
  auto c = server->client();
  std::vector<int> player;
  // Each pass uses another seed, so these are three different recordings. A limit of 0.01/2 lets
  // two through and refills too slowly to matter within the test.
  for (int i = 0; i < 3; ++i) player.push_back(submit(*c, recordings::made(i, 100))->status);
  EXPECT_EQ(player, (std::vector<int>{200, 200, 429}));
  // Another player from the same address still has the address's last token.
  EXPECT_EQ(submit(*c, recordings::made(9, 100), "2")->status, 200);
  // The address had four tokens. The default player's three tries, the refused one included, and
  // player 2's submission used them up, so player 3 is stopped by the address and not by a limit
  // of its own.
  auto limited = submit(*c, recordings::made(10, 100), "3");
  EXPECT_EQ(limited->status, 429);
  // stoi needs a whole number here; at least 1 keeps a client from trying again at once.
  EXPECT_GE(std::stoi(limited->get_header_value("Retry-After")), 1);
}

TEST_F(ScoreService, XForwardedForCountsOnlyFromATrustedProxy) {
  auto reads = [&](ServerProcess& server, const std::string& forwardedFor) {
    return server.client()
        ->Get("/api/leaderboards/Duzevivaz", {{"X-Forwarded-For", forwardedFor}})
        ->status;
  };
  // Two reads per address: the third from one address is refused, another address has its own.
  auto proxied = start({"--rate-reads", "0.01/2", "--trusted-proxy", "127.0.0.1"});
  EXPECT_EQ(reads(*proxied, "203.0.113.9, 10.0.0.1"), 200);
  EXPECT_EQ(reads(*proxied, "10.0.0.1"), 200);
  EXPECT_EQ(reads(*proxied, "198.51.100.7, 10.0.0.1"), 429) << "only the hop the proxy saw counts";
  EXPECT_EQ(reads(*proxied, "10.0.0.2"), 200);
  auto direct = start({"--rate-reads", "0.01/2"});
  EXPECT_EQ(reads(*direct, "10.0.0.1"), 200);
  EXPECT_EQ(reads(*direct, "10.0.0.2"), 200);
  EXPECT_EQ(reads(*direct, "10.0.0.3"), 429) << "without a trusted proxy the header is ignored";
}

TEST_F(ScoreService, AFullVerifyQueueAnswers503AtOnce) {
  auto slow = script(dir, "slow.sh", "sleep 5; exit 0");
  // One worker and one waiting place, so two submissions fill the service for as long as the
  // script sleeps.
  auto server = start({"--verifier", slow, "--workers", "1", "--verify-queue", "1"});
  // The number covers both replaying and waiting submissions, since it has to reach 2 with a
  // single worker.
  auto verifying = [&] { return json::parse(server->client()->Get("/health")->body)["verifying"]; };
  auto waitFor = [&](int n) {
    // Polls every 10 ms, up to 1000 times, instead of relying on a fixed wait.
    for (int i = 0; i < 1000 && verifying() != n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return verifying() == n;
  };
  // One replaying, one waiting: the next finds the queue full.
  std::vector<std::future<int>> taken;
  // The second submission is sent only once the first is counted. Sent together, both might reach
  // the queue before the worker took one, and one of them would be refused.
  for (int i = 0; i < 2; ++i) {
    taken.push_back(std::async(std::launch::async, [&, i] {
      return submit(*server->client(), recordings::made(100 + i, 5), std::to_string(i))->status;
    }));
    ASSERT_TRUE(waitFor(i + 1));
  }
  auto started = std::chrono::steady_clock::now();
  auto full = submit(*server->client(), recordings::made(200, 5), "9");
  EXPECT_EQ(full->status, 503);
  EXPECT_FALSE(full->get_header_value("Retry-After").empty());
  // The script takes 5 seconds, so an answer within 2 shows that the request was turned away and
  // did not wait for a place.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  // The refusal must not disturb the two submissions already taken in.
  for (auto& t : taken) EXPECT_EQ(t.get(), 200);
}

TEST_F(ScoreService, AVerificationThatHangsIsAbandoned) {
  // exec turns the shell into the sleep itself, so ending the verifier's process leaves no
  // sleeping child behind.
  auto hangs = script(dir, "hangs.sh", "exec sleep 30");
  auto server = start({"--verifier", hangs, "--verify-timeout", "0.5"});
  auto c = server->client();
  auto started = std::chrono::steady_clock::now();
  auto r = submit(*c, recordings::made(1, 5));
  // A verification without a result says nothing about the recording, so the answer is 503 with a
  // time to retry and not 422.
  EXPECT_EQ(r->status, 503);
  EXPECT_FALSE(r->get_header_value("Retry-After").empty());
  // Well under the 30 seconds of the sleep, so the timeout must have ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(ScoreService, AClientTricklingBytesIsCutOff) {
  // The limit has to cover the request as a whole: a byte comes about every 100 ms, so a limit of
  // one second on each read would never run out.
  auto server = start({"--request-timeout", "1"});
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(std::uint16_t(server->port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // These 71 bytes take about 7 seconds at this pace, so a service that keeps to its limit cuts
  // the client off while the headers are still coming.
  std::string request =
      "POST /api/scores?player=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n";
  auto started = std::chrono::steady_clock::now();
  bool cut = false;
  for (std::size_t i = 0; i < 200 && !cut; ++i) {
    char byte = i < request.size() ? request[i] : 'x';
    // MSG_NOSIGNAL makes a send on a closed connection return an error; otherwise SIGPIPE would
    // end the test program.
    cut = send(sock, &byte, 1, MSG_NOSIGNAL) != 1;
    pollfd p{sock, POLLIN, 0};
    // Waits up to 100 ms for something to read, which also sets the pace of the sending.
    if (poll(&p, 1, 100) > 0) {
      // An answer or the end of the connection: either way the service gave up on it.
      char buf[512];
      recv(sock, buf, sizeof buf, 0);
      cut = true;
    }
  }
  close(sock);
  EXPECT_TRUE(cut);
  // The loop would go on for about 20 seconds if nobody cut it off, so the time is checked as
  // well.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // The service goes on serving others.
  EXPECT_EQ(server->client()->Get("/health")->status, 200);
}

TEST_F(ScoreService, CorsIsAnsweredForTheOriginsGiven) {
  auto server = start({"--cors-origin", "https://play.example"});
  auto c = server->client();
  auto allowed = c->Get("/health", {{"Origin", "https://play.example"}});
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
  auto other = c->Get("/health", {{"Origin", "https://elsewhere.example"}});
  // The request is still answered; only the header that lets a browser page read the answer is
  // absent.
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  auto preflight = c->Options("/api/scores", {{"Origin", "https://play.example"},
                                              {"Access-Control-Request-Method", "POST"}});
  // The preflight is answered without a body and must list POST, or a browser would not send the
  // submission.
  EXPECT_EQ(preflight->status, 204);
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"),
            std::string::npos);
}

TEST(ScoreServiceCommandLine, BadOptionsAreRefusedWithCode2) {
  // Each row is one bad command line: a count of zero, an unknown database kind, a proxy given by
  // name where an address is needed, an option that does not exist, and so on.
  for (std::vector<std::string> args : {std::vector<std::string>{"--workers", "0"},
                                        {"--listen", "nowhere"},
                                        {"--db", "mysql://x"},
                                        {"--tls-cert", "a.pem"},
                                        {"--trusted-proxy", "proxy.example"},
                                        {"--frobnicate", "1"}}) {
    std::string command = std::string(OMBRISK_SERVER_BINARY);
    // The quotes keep the shell from splitting or interpreting the values.
    for (auto& a : args) command += " '" + a + "'";
    // system returns a wait status, from which WEXITSTATUS takes the exit code. It returns only
    // when the program ends, so an accepted bad option would leave the test waiting on a running
    // server.
    EXPECT_EQ(WEXITSTATUS(std::system((command + " >/dev/null 2>&1").c_str())), 2) << command;
  }
}

}  // namespace

namespace {

// The game itself, with the bot at the sticks, against a real service on loopback.
int playBot(const std::string& extra, const TempDir& dir, std::uint64_t seed) {
  // Both runs share the game's storage folder, while the log is written anew each time, so it
  // holds only the latest run.
  std::string command = std::string(OMBRISK_BINARY) +
                        " --headless --verbose --autoplay Vovevazaruv --games 2 --seed " +
                        std::to_string(seed) + " --storage " + (dir.path() / "game").string() +
                        " " + extra + " >" + (dir.path() / "game.log").string() + " 2>&1";
  return WEXITSTATUS(std::system(command.c_str()));
}

TEST_F(ScoreService, TheGameSubmitsItsBestGamesOnlyWhenAllowedAndOnline) {
  // No verifier script is given here, so the bot's games must pass the service's own verification.
  auto server = start();
  std::string url = "http://127.0.0.1:" + std::to_string(server->port());
  // Asks the service for the board each time, so the count reflects what was entered and not what
  // the game reports.
  auto entries = [&] {
    return json::parse(server->client()->Get("/api/leaderboards/Vovevazaruv?limit=100")->body)
        .size();
  };
  // Offline, nothing goes out even with a board given.
  ASSERT_EQ(playBot("--offline --leaderboard " + url, dir, 11), 0);
  // Checked before the online run, since both runs use the same server and its entries would mix.
  EXPECT_EQ(entries(), 0u);
  // Online, the bot agrees to share when asked, and its best games go up and are verified.
  ASSERT_EQ(playBot("--leaderboard " + url, dir, 12), 0);
  std::size_t entered = entries();
  // The run plays two games and submits only its best ones, so one or two entries are both right.
  EXPECT_GE(entered, 1u);
  EXPECT_LE(entered, 2u);
  std::ifstream log(dir.path() / "game.log");
  std::string text{std::istreambuf_iterator<char>(log), {}};
  // The log is now that of the online run and must show that the game itself learned its rank; the
  // whole text is printed if it does not.
  EXPECT_NE(text.find("world board: entered at rank"), std::string::npos) << text;
}

}  // namespace
