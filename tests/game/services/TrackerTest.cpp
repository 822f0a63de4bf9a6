/*
 * Runs the Tracker against an HTTP server on loopback and checks both what the server receives and
 * what reaches the log. A test queues reports or uploads, then pollUntil keeps calling update(),
 * as the game's frames would, until the server has the requests or a line has been logged. The
 * fixture routes log output into `logged`, which therefore serves both as a result and as the
 * signal that an upload is over. Reports are expected to stay silent, while an upload logs its
 * answer or its failure.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/Record.hpp"
#include "game/Settings.hpp"
#include "game/services/Tracker.hpp"
#include "platform/Log.hpp"
#include "platform/LoopbackServer.hpp"

namespace {

using nlohmann::json;
using testsupport::LoopbackServer;
using testsupport::pollUntil;
using zandrel::ombrisk::Record;
using zandrel::ombrisk::Settings;
using zandrel::ombrisk::services::Tracker;

// Both endpoints get the same base address, so in these tests only the request path tells a report
// from an upload.
Settings settingsFor(const std::string& baseUrl) {
  Settings settings;
  settings.trackingBaseUrl = baseUrl;
  settings.savesBaseUrl = baseUrl;
  settings.httpTimeoutMs = 3000;
  return settings;
}

// The identity of a device whose texts hold every character that splits a form.
const Tracker::Identity awkward{"2.0.0-ANDROID-DEMO", "fr", "Linux 6.1 (Debian & co)",
                                "A+B=C Ltd."};

// Reads the raw body, because a parsed map would lose the order of the fields. "a=1&b=2" gives
// {"a", "b"}; an ampersand left unescaped inside a value would show up here as an extra name.
std::vector<std::string> fieldNames(const std::string& body) {
  std::vector<std::string> names;
  std::stringstream pairs(body);
  for (std::string pair; std::getline(pairs, pair, '&');)
    names.push_back(pair.substr(0, pair.find('=')));
  return names;
}

// A missing or repeated field is recorded as a failure, and a missing one reads as empty text, so
// the iterator is not dereferenced at the end and the remaining checks still run.
std::string param(const LoopbackServer::Received& r, const std::string& name) {
  EXPECT_EQ(r.params.count(name), 1u) << name;
  auto it = r.params.find(name);
  return it == r.params.end() ? "" : it->second;
}

class TrackerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so TearDown has to remove it before `logged` is destroyed.
    // The line is copied into a string because the view need not outlive the call.
    platform::setLogSink([this](std::string_view line) { logged.emplace_back(line); });
  }
  void TearDown() override { platform::setLogSink(nullptr); }

  std::vector<std::string> logged;
};

TEST_F(TrackerTest, AReportPostsItsSixFieldsInOrderAndTheServerReadsThemBackUnchanged) {
  LoopbackServer server;
  Tracker tracker(settingsFor(server.url()), awkward);
  tracker.report("initGame", {{"playerUID", 1234567}, {"music", true}});
  tracker.report("Vovevazaruv", {{"playerUID", 1234567}});
  // This has to be an ASSERT: received[0] and received[1] are indexed below and exist only if both
  // reports arrived.
  ASSERT_TRUE(pollUntil([&] { tracker.update(); }, [&] { return server.received().size() == 2; }));

  const auto received = server.received();
  for (const auto& r : received) {
    EXPECT_EQ(r.path, "/api/track/ombrisk");
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(fieldNames(r.body), (std::vector<std::string>{"player_uid", "version", "language",
                                                            "os", "manufacturer", "event"}));
    EXPECT_EQ(param(r, "player_uid"), "1234567");
    EXPECT_EQ(param(r, "version"), "2.0.0-ANDROID-DEMO");
    EXPECT_EQ(param(r, "language"), "fr");
    EXPECT_EQ(param(r, "os"), "Linux 6.1 (Debian & co)");
    EXPECT_EQ(param(r, "manufacturer"), "A+B=C Ltd.");
  }
  // Two reports travel on two connections at once, so they may arrive in either order.
  std::multiset<std::string> events{param(received[0], "event"), param(received[1], "event")};
  EXPECT_EQ(events, (std::multiset<std::string>{"initGame", "Vovevazaruv"}));
  EXPECT_TRUE(logged.empty()) << "a report logs nothing";
}

TEST_F(TrackerTest, AnEndpointTheSettingsDoNotNameGetsNothingAndNothingIsLogged) {
  struct Case {
    const char* what;
    bool tracking, saves;  // whether the settings name that endpoint
  };
  for (const Case& c : {Case{"neither", false, false}, Case{"reports only", true, false},
                        Case{"uploads only", false, true}}) {
    SCOPED_TRACE(c.what);
    LoopbackServer server;
    // All three cases share one fixture, so lines logged by an earlier case must not count against
    // the next.
    logged.clear();
    Settings settings = settingsFor(server.url());
    if (!c.tracking) settings.trackingBaseUrl.clear();
    if (!c.saves) settings.savesBaseUrl.clear();
    Tracker tracker(settings, awkward);
    tracker.report("initGame", {{"playerUID", 7}});
    tracker.uploadRecord({{"playerUID", 7}});
    // Each flag counts as 0 or 1: "neither" expects no request at all, the other two cases expect
    // one.
    const std::size_t expected = std::size_t(c.tracking) + std::size_t(c.saves);
    // The count alone proves little: with nothing expected it is right before the first update.
    // Requiring idle() too means that no surplus request is still on its way when the paths are
    // checked.
    ASSERT_TRUE(pollUntil([&] { tracker.update(); },
                          [&] { return server.received().size() == expected && tracker.idle(); }));
    for (const auto& r : server.received())
      EXPECT_EQ(r.path, c.tracking ? "/api/track/ombrisk" : "/services/saves/");
    // An upload logs its answer, so only the cases without one must be silent. The front() in the
    // message is evaluated only when the check fails, and then there is a first line.
    if (!c.saves) {
      EXPECT_TRUE(logged.empty()) << logged.front();
    }
  }
}

TEST_F(TrackerTest, ThePlayerIdGoesAsDecimalDigitsOrAsTheTextAnEarlierVersionKept) {
  // No report is sent in this test; the address is only there to fill the settings.
  Tracker tracker(settingsFor("http://127.0.0.1:9"), awkward);
  struct Case {
    json record;
    std::string uid;
  } cases[] = {
      {{{"playerUID", 2147483646}}, "2147483646"},
      {{{"playerUID", 0}}, "0"},
      {{{"playerUID", 12345.75}}, "12345"},
      {{{"playerUID", 1e300}}, "9223372036854775807"},
      {{{"playerUID", -1e300}}, "-9223372036854775808"},
      {{{"playerUID", "legacy&id=7"}}, "legacy&id=7"},
      {json::object(), ""},
  };
  // Index 0 is player_uid, the first field of a report. A fraction is cut off, so 12345.75 gives
  // 12345, and numbers beyond the 64-bit range stop at its ends. Text comes back as it was, since
  // the fields are not yet form-encoded at this point, and a record without an id gives empty
  // text.
  for (const Case& c : cases)
    EXPECT_EQ(tracker.reportFields("initGame", c.record)[0].second, c.uid) << c.record;
}

TEST_F(TrackerTest, AnUploadCarriesTheSavedJsonTextAndLogsTheAnswer) {
  LoopbackServer server;
  server.answer("saved 1 record");
  Tracker tracker(settingsFor(server.url()), awkward);
  const json record = {{"music", true},
                       {"sounds", false},
                       {"invert", false},
                       {"score-crescendo", 12000},
                       {"statys", 10001},
                       {"playerUID", 42},
                       {"totalTime", 93.5},
                       {"os", "linux"},
                       {"activePlayerName", "Zoé & Ann=1+1"}};
  tracker.uploadRecord(record);
  // Waits for the log rather than for the server: the line comes from the answer, so by then the
  // request has been received as well.
  ASSERT_TRUE(pollUntil([&] { tracker.update(); }, [&] { return !logged.empty(); }));

  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/services/saves/");
  // The record holds '&', '=' and '+' in a name; a single field name shows that they were escaped
  // and did not split the body.
  EXPECT_EQ(fieldNames(received[0].body), std::vector<std::string>{"datas"});
  const std::string datas = param(received[0], "datas");
  EXPECT_EQ(datas, Record(record).toJson()) << "the very text the save file scrambles";
  EXPECT_EQ(json::parse(datas), record);
  EXPECT_EQ(logged, std::vector<std::string>{"saved 1 record"});
}

TEST_F(TrackerTest, AnUploadPostedJustBeforeTheEndStillArrivesWhenTheGameFinishes) {
  LoopbackServer server;
  {
    Tracker tracker(settingsFor(server.url()), awkward);
    tracker.uploadRecord({{"playerUID", 9}});
    // There is no update() in this test, so finish() itself has to see the upload through and log
    // the answer, here the server's default "ok".
    EXPECT_TRUE(tracker.finish(5000));
  }
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(logged, std::vector<std::string>{"ok"});
}

TEST_F(TrackerTest, AFailedUploadLogsWhatTheAnswerHeld) {
  LoopbackServer server;
  server.answer("quota exceeded", 500);
  Tracker tracker(settingsFor(server.url()), awkward);
  tracker.uploadRecord({{"playerUID", 1}});
  ASSERT_TRUE(pollUntil([&] { tracker.update(); }, [&] { return !logged.empty(); }));
  ASSERT_EQ(logged.size(), 1u);
  // Searches instead of comparing, because the failure line holds more than the answer's own text.
  EXPECT_NE(logged[0].find("quota exceeded"), std::string::npos) << logged[0];
}

// An answer is text from outside: it reaches the log as one line, with its controls escaped, its
// invalid bytes replaced and its length cut, whether the upload succeeded or not.
TEST_F(TrackerTest, AnAnswerCannotForgeLogLines) {
  // One answer combines a terminal escape, a line break, braces that a formatter could take for a
  // placeholder, the byte 0xff, which no UTF-8 text contains, and a very long tail.
  const std::string forged = "ok\x1b[31m\r\nFAKE: SAVE GAME TO: {}\xff" + std::string(100000, 'z');
  for (int status : {200, 500}) {
    SCOPED_TRACE(status);
    logged.clear();
    LoopbackServer server;
    server.answer(forged, status);
    Tracker tracker(settingsFor(server.url()), awkward);
    tracker.uploadRecord({{"playerUID", 1}});
    ASSERT_TRUE(pollUntil([&] { tracker.update(); }, [&] { return !logged.empty(); }));
    ASSERT_EQ(logged.size(), 1u);
    // The escape byte and the line break must appear as visible backslash sequences and the braces
    // unchanged. The invalid byte becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_NE(logged[0].find("ok\\x1b[31m\\r\\nFAKE: SAVE GAME TO: {}\xef\xbf\xbd"),
              std::string::npos);
    EXPECT_LE(logged[0].size(), platform::maxLogLineBytes + 64);
  }
}

// If a frame waited for the answer, this test would hang: the server answers only when released.
TEST_F(TrackerTest, AServerThatNeverAnswersHoldsNoFrameAndChangesNothing) {
  LoopbackServer server;
  // The hold has to be in place before the first request, or the server could answer it at once.
  server.hold();
  {
    Tracker tracker(settingsFor(server.url()), awkward);
    tracker.report("initGame", {{"playerUID", 1}});
    tracker.uploadRecord({{"playerUID", 1}});
    ASSERT_TRUE(
        pollUntil([&] { tracker.update(); }, [&] { return server.received().size() == 2; }));
    // Both requests have reached the server by now, so these frames run while the answers are
    // outstanding.
    for (int frame = 0; frame < 120; ++frame) tracker.update();
    EXPECT_TRUE(logged.empty());
  }  // the game ends with both requests under way
  // Checked a second time because the tracker's destructor has run in between, and dropping
  // unanswered requests must not log either.
  EXPECT_TRUE(logged.empty());
}

TEST_F(TrackerTest, WithNoServerAtAllOnlyTheUploadsFailureIsLogged) {
  std::string url;
  {
    // The server lives only long enough to hand out an address. Once it is gone, nothing of this
    // test listens on that port.
    LoopbackServer gone;
    url = gone.url();
  }
  Tracker tracker(settingsFor(url), awkward);
  tracker.report("initGame", {{"playerUID", 1}});
  tracker.uploadRecord({{"playerUID", 1}});
  ASSERT_TRUE(pollUntil([&] { tracker.update(); }, [&] { return !logged.empty(); }));
  // The upload's failure may be logged before the report's attempt has ended. The extra frames
  // give a wrongly logged second line the chance to appear.
  for (int frame = 0; frame < 30; ++frame) tracker.update();
  ASSERT_EQ(logged.size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // reason after it open.
  EXPECT_EQ(logged[0].rfind("record upload failed", 0), 0u) << logged[0];
}

TEST_F(TrackerTest, TheShippedSettingsSendNothingAndLogNothing) {
  std::string error;
  auto settings =
      Settings::load(std::filesystem::path(OMBRISK_SOURCE_DIR) / "assets/settings.json", error);
  ASSERT_TRUE(settings) << error;
  Tracker tracker(*settings, awkward);
  tracker.report("initGame", {{"playerUID", 1}});
  tracker.uploadRecord({{"playerUID", 1}});
  // A single update without polling is enough: with no endpoint set there is nothing to wait for,
  // and idle() must hold straight away.
  tracker.update();
  EXPECT_TRUE(tracker.idle()) << "nothing is under way or waiting";
  EXPECT_TRUE(logged.empty()) << logged.front();
}

}  // namespace
