/*
 * Runs HttpClient against a small server on the loopback interface and checks what is sent, what
 * comes back and when. postForm() accepts a request or refuses it at once; the completion runs
 * later, from poll() or finish(), on the caller's thread. The usual pattern is to post, store the
 * response in an optional and poll until it is filled. Tests that need a request to stay
 * unanswered call hold() on the server before posting and release() to let it go. Limits bound the
 * requests under way, the queue behind them and the length of an answer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpClient.hpp"
#include "platform/HttpTestAuthority.hpp"
#include "platform/LoopbackServer.hpp"
#include "platform/TestCertificate.hpp"

namespace {

using platform::HttpClient;
using testsupport::LoopbackServer;
using testsupport::pollUntil;

// Takes the names from the raw body, because looking fields up by name in the parsed parameters
// would not show their order. Names are not decoded, so it suits only names that need no escaping.
// A pair without "=" gives the whole pair as its name.
std::vector<std::string> fieldNames(const std::string& body) {
  std::vector<std::string> names;
  std::stringstream pairs(body);
  for (std::string pair; std::getline(pairs, pair, '&');)
    names.push_back(pair.substr(0, pair.find('=')));
  return names;
}

TEST(HttpClient, PostsTheFieldsInOrderAndAFormParserReadsBackEveryValueExactly) {
  LoopbackServer server;
  HttpClient client;
  // The values hold characters that would split or alter a form if sent as they are. "100%25 %zz"
  // looks encoded already, so its percent signs must be escaped again: decoding once has to give
  // back the same text, not "100% ".
  const HttpClient::Fields fields = {
      {"plain", "initGame"},
      {"spaces", "Linux 6.1 x86 64"},
      {"amp", "Tom & Jerry"},
      {"equals", "a=b=c"},
      {"plus", "1+1 = 2"},
      {"percent", "100%25 %zz"},
      {"json", R"({"name":"A&B","k":"x=y+z","n":[1,2]})"},
      {"accents", "Zoé Ñandú ¡olé!"},
      {"empty", ""},
  };
  std::optional<HttpClient::Response> done;
  ASSERT_TRUE(client.postForm(server.url() + "/api/track/ombrisk", fields, 5000,
                              [&](const HttpClient::Response& r) { done = r; }));
  EXPECT_FALSE(done) << "a completion never runs inside postForm";
  // The optional stays empty until the completion runs, so it serves both as the result and as the
  // sign to stop polling.
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return done.has_value(); }));

  EXPECT_TRUE(done->ok) << done->error;
  EXPECT_EQ(done->status, 200);
  EXPECT_EQ(done->body, "ok");
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/api/track/ombrisk");
  EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
  std::vector<std::string> expectedNames;
  for (const auto& [name, value] : fields) expectedNames.push_back(name);
  EXPECT_EQ(fieldNames(received[0].body), expectedNames);
  for (const auto& [name, value] : fields) {
    // Exactly one match also rules out a field sent twice or a value split into extra fields.
    ASSERT_EQ(received[0].params.count(name), 1u) << name;
    EXPECT_EQ(received[0].params.find(name)->second, value) << name;
  }
}

TEST(HttpClient, EncodesSpacesAndReservedCharactersOfAForm) {
  HttpClient client;
  // A space becomes %20 and a plus becomes %2B, so a parser that reads "+" as a space still gets
  // both right. Names are escaped like values, or "a&b" would start a second field.
  EXPECT_EQ(client.encodeForm({{"os", "Linux 6.1"}, {"a&b", "x=1+2"}}),
            "os=Linux%206.1&a%26b=x%3D1%2B2");
  EXPECT_EQ(client.encodeForm({}), "");
}

TEST(HttpClient, AnErrorStatusIsAFailureThatStillCarriesTheAnswer) {
  LoopbackServer server;
  server.answer("disk full", 503);
  HttpClient client;
  std::optional<HttpClient::Response> done;
  client.postForm(server.url() + "/services/saves/", {{"datas", "{}"}}, 5000,
                  [&](const HttpClient::Response& r) { done = r; });
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return done.has_value(); }));
  // ok depends on the status as well as on the transfer: this answer arrived in full and still
  // counts as a failure.
  EXPECT_FALSE(done->ok);
  EXPECT_EQ(done->status, 503);
  EXPECT_EQ(done->body, "disk full");
  EXPECT_FALSE(done->error.empty());
}

TEST(HttpClient, AnAnswerLongerThanTheBoundIsAFailureAndIsNotKeptWhole) {
  LoopbackServer server;
  // The third limit is the longest answer accepted, in bytes. The lengths tried are exactly the
  // limit, one byte over and 4 MiB, so the limit itself is still allowed, and a much longer answer
  // must not be gathered before it is refused.
  HttpClient client(HttpClient::Limits{4, 16, 1000});
  for (std::size_t length : {std::size_t(1000), std::size_t(1001), std::size_t(4u << 20)}) {
    server.answer(std::string(length, 'x'));
    std::optional<HttpClient::Response> done;
    client.postForm(server.url() + "/x", {}, 5000,
                    [&](const HttpClient::Response& r) { done = r; });
    ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return done.has_value(); })) << length;
    EXPECT_EQ(done->ok, length <= 1000) << length << ": " << done->error;
    EXPECT_LE(done->body.size(), 1000u) << length;
    if (length > 1000) {
      EXPECT_EQ(done->error, "the answer is longer than 1000 bytes");
    }
  }
}

// If poll() waited for an answer, this test would hang: the server answers only when released.
TEST(HttpClient, AServerThatNeverAnswersHoldsNoPollBack) {
  LoopbackServer server;
  server.hold();
  HttpClient client;
  int completions = 0;
  // A time-out of 0 does not end the request early: it is still under way after a hundred polls.
  client.postForm(server.url() + "/x", {{"a", "1"}}, 0,
                  [&](const HttpClient::Response&) { ++completions; });
  // Waiting until the server has the request makes sure the polls that follow meet one truly
  // waiting for its answer, not one still connecting.
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return server.received().size() == 1; }));
  for (int frame = 0; frame < 100; ++frame) client.poll();
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(client.active(), 1u);

  server.release();
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return completions == 1; }));
  EXPECT_EQ(client.active(), 0u);
}

TEST(HttpClient, ARequestGivesUpAfterItsTimeOut) {
  LoopbackServer server;
  server.hold();
  HttpClient client;
  std::optional<HttpClient::Response> done;
  client.postForm(server.url() + "/x", {{"a", "1"}}, 150,
                  [&](const HttpClient::Response& r) { done = r; });
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return done.has_value(); }));
  EXPECT_FALSE(done->ok);
  // Status 0 means that no HTTP answer came, which tells a time-out from an error sent by the
  // server.
  EXPECT_EQ(done->status, 0);
  EXPECT_FALSE(done->error.empty());
}

TEST(HttpClient, NoServerEndsTheRequestWithAFailureFromALaterPoll) {
  std::string url;
  {
    // A real server is started and closed again to get a port on which nothing listens any more.
    LoopbackServer gone;
    url = gone.url() + "/x";
  }  // the port now refuses connections
  HttpClient client;
  struct Case {
    std::string url;
  };
  for (const Case& c : {Case{url}, Case{"http://nothing.invalid/x"}}) {
    std::optional<HttpClient::Response> done;
    client.postForm(c.url, {{"a", "1"}}, 3000, [&](const HttpClient::Response& r) { done = r; });
    // Even a failure that could be known at once is kept for a later poll, so callers never have
    // their completion run in the middle of postForm().
    EXPECT_FALSE(done);
    ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return done.has_value(); })) << c.url;
    EXPECT_FALSE(done->ok) << c.url;
    EXPECT_EQ(done->status, 0) << c.url;
  }
}

TEST(HttpClient, AHostUnderInvalidIsNeverLookedUp) {
  struct Case {
    const char* url;
    bool never;
  };
  for (const Case& c :
       {Case{"https://tracking.invalid", true}, Case{"http://saves.invalid/services/saves/", true},
        Case{"https://INVALID./", true}, Case{"http://user@a.b.Invalid:8080/x?y", true},
        Case{"http://invalid.example.org/", false}, Case{"http://notinvalid/", false},
        Case{"http://[::1]:80/x.invalid", false}, Case{"http://127.0.0.1:9/x", false}}) {
    EXPECT_EQ(HttpClient::neverResolves(c.url), c.never) << c.url;
  }
  // The request ends from a later poll, as any failure does, saying why and not what a
  // resolver answered.
  HttpClient client;
  std::optional<HttpClient::Response> done;
  client.postForm("https://saves.invalid/services/saves/", {{"a", "1"}}, 3000,
                  [&](const HttpClient::Response& r) { done = r; });
  EXPECT_FALSE(done);
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return done.has_value(); }));
  EXPECT_FALSE(done->ok);
  EXPECT_NE(done->error.find("never resolves"), std::string::npos) << done->error;
}

TEST(HttpClient, OnlyWebSchemesAreAccepted) {
  HttpClient client;
  std::optional<HttpClient::Response> done;
  // A file URL would name something on this machine, so the body must stay empty as well as the
  // request fail.
  client.postForm("file:///etc/passwd", {{"a", "1"}}, 1000,
                  [&](const HttpClient::Response& r) { done = r; });
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return done.has_value(); }));
  EXPECT_FALSE(done->ok);
  EXPECT_TRUE(done->body.empty());
}

TEST(HttpClient, HttpsRefusesAServerWhoseCertificateIsNotTrusted) {
  testsupport::TestCertificate certificate;
  ASSERT_TRUE(certificate.ok());
  // Given a certificate and key, the server speaks HTTPS. The client has not been told of the
  // authority behind them, so the handshake fails before any form data is sent.
  LoopbackServer server(certificate.certFile(), certificate.keyFile());
  HttpClient client;
  std::optional<HttpClient::Response> done;
  client.postForm(server.url() + "/services/saves/", {{"datas", "{}"}}, 3000,
                  [&](const HttpClient::Response& r) { done = r; });
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return done.has_value(); }));
  EXPECT_FALSE(done->ok);
  EXPECT_EQ(done->status, 0);
  EXPECT_TRUE(server.received().empty()) << "nothing is sent to an unchecked peer";
}

// The client's own work (certificates, handshakes, transfers) is done away from the frames: the
// calls a frame makes into it return at once, however many HTTPS requests are under way.
TEST(HttpClient, HttpsRequestsDoNotStallTheCallsOfTheFrames) {
  testsupport::TestCertificate certificate;
  ASSERT_TRUE(certificate.ok());
  LoopbackServer server(certificate.certFile(), certificate.keyFile());
  // Makes the client accept certificates from the test's own authority. The setting is not tied to
  // one client, so it is changed back at the end, after the client is gone.
  platform::setTestCertificateAuthority(certificate.authorityFile());
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  {
    HttpClient client;
    const int requests = 40;
    int posted = 0, succeeded = 0, ended = 0;
    std::vector<double> calls;
    double longestRequest = 0;
    // Bounds the whole loop, so a request that never ends fails the count below and does not hang
    // the test.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (ended < requests && Clock::now() < deadline) {
      // A frame: a report now and then, as many as the client takes at once, then the poll.
      while (posted < requests && client.active() + client.queued() < client.limits().maxActive) {
        const auto sent = Clock::now();
        // The start time is captured by value because it belongs to one turn of the loop, while
        // the completion runs in a later poll.
        client.postForm(server.url() + "/api/track/ombrisk", {{"event", "initGame"}}, 10000,
                        [&, sent](const HttpClient::Response& r) {
                          ++ended;
                          succeeded += r.ok;
                          longestRequest = std::max(longestRequest, ms(Clock::now() - sent));
                        });
        // Posting is timed along with polling, since work moved from one call into the other would
        // stall a frame just the same.
        calls.push_back(ms(Clock::now() - sent));
        ++posted;
      }
      const auto begin = Clock::now();
      client.poll();
      calls.push_back(ms(Clock::now() - begin));
      // Stands in for the rest of the frame and gives other threads time to run between the polls.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(succeeded, requests);
    std::sort(calls.begin(), calls.end());
    // Every request succeeded by this point, so at least forty calls were timed and neither back()
    // nor the middle element reads an empty vector.
    const double longest = calls.back(), median = calls[calls.size() / 2];
    const auto slow =
        std::count_if(calls.begin(), calls.end(), [](double c) { return c > 1000.0 / 60; });
    std::printf(
        "HTTPS on loopback: %d requests, %zu calls from the frames, longest %.3f ms, "
        "median %.4f ms, %td over 16.7 ms; longest request %.3f ms\n",
        requests, calls.size(), longest, median, slow, longestRequest);
    // Whatever a request costs, a frame that waited on it would have taken most of it.
    EXPECT_LT(longest, longestRequest / 2) << "a frame waited on a request's own work";
  }
  platform::setTestCertificateAuthority("");
}

TEST(HttpClient, BoundsTheRequestsUnderWayAndDropsThoseBeyondTheQueue) {
  LoopbackServer server;
  server.hold();
  // Two requests may be under way and one may wait, so the fourth is refused. Its completion never
  // runs, which is why the test ends with three completions and three requests received.
  HttpClient client(HttpClient::Limits{2, 1});
  int completions = 0;
  auto count = [&](const HttpClient::Response&) { ++completions; };
  EXPECT_TRUE(client.postForm(server.url() + "/1", {}, 0, count));
  EXPECT_TRUE(client.postForm(server.url() + "/2", {}, 0, count));
  EXPECT_TRUE(client.postForm(server.url() + "/3", {}, 0, count));
  EXPECT_FALSE(client.postForm(server.url() + "/4", {}, 0, count));
  EXPECT_EQ(client.active(), 2u);
  EXPECT_EQ(client.queued(), 1u);

  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return server.received().size() == 2; }));
  // Extra polls give the client the chance to send the third request too early, so the count below
  // means something.
  for (int frame = 0; frame < 20; ++frame) client.poll();
  EXPECT_EQ(server.received().size(), 2u) << "the third waits for a free place";

  server.release();
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return completions == 3; }));
  EXPECT_EQ(server.received().size(), 3u);
  EXPECT_EQ(client.active() + client.queued(), 0u);
}

TEST(HttpClient, ACompletionMayPostTheNextRequest) {
  LoopbackServer server;
  HttpClient client;
  int completions = 0;
  // The second request is posted while poll() is still handing out the first answer, so the client
  // must cope with its requests changing at that moment. The inner lambda refers to the test's own
  // counter, which outlives both completions.
  client.postForm(server.url() + "/first", {}, 5000, [&](const HttpClient::Response&) {
    ++completions;
    client.postForm(server.url() + "/second", {}, 5000,
                    [&](const HttpClient::Response&) { ++completions; });
  });
  ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return completions == 2; }));
  ASSERT_EQ(server.received().size(), 2u);
  EXPECT_EQ(server.received()[1].path, "/second");
}

TEST(HttpClient, FinishWaitsForTheRequestsUnderWayButNoLongerThanItsBound) {
  LoopbackServer server;
  HttpClient client;
  int completions = 0;
  for (int i = 0; i < 3; ++i) {
    client.postForm(server.url() + "/x", {}, 5000,
                    [&](const HttpClient::Response& r) { completions += r.ok; });
  }
  // finish() runs the completions itself, so no poll is needed. It returns true only if everything
  // ended within the given milliseconds.
  EXPECT_TRUE(client.finish(5000));
  EXPECT_EQ(completions, 3);

  server.hold();
  client.postForm(server.url() + "/held", {}, 0,
                  [&](const HttpClient::Response&) { ++completions; });
  EXPECT_FALSE(client.finish(100));
  EXPECT_EQ(completions, 3);
  // Running out of time does not cancel the request: it stays under way and its completion has not
  // run.
  EXPECT_EQ(client.active(), 1u);
}

TEST(HttpClient, DestroyingTheClientAbandonsRequestsUnderWay) {
  LoopbackServer server;
  server.hold();
  int completions = 0;
  {
    HttpClient client;
    client.postForm(server.url() + "/x", {}, 0,
                    [&](const HttpClient::Response&) { ++completions; });
    // The request must have reached the server before the client goes away, or there would be
    // nothing under way to abandon. It has no time-out and the server keeps holding it, so a
    // destructor that waited for the answer would hang here.
    ASSERT_TRUE(pollUntil([&] { client.poll(); }, [&] { return server.received().size() == 1; }));
  }
  EXPECT_EQ(completions, 0);
}

}  // namespace
