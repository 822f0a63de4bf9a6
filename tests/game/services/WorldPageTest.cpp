/*
 * Checks the world leaderboard from the HTTP client up to the page that shows it. WorldBoard
 * fetches entries and recordings and hands them to callbacks while until() keeps calling update();
 * the test then passes the results on to a WorldPage, which does no fetching of its own here.
 * Pages live on the stage of a small engine that the fixture starts. The last test leaves the
 * network out and checks who gets the back key while a page is open and after it has closed.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Sprite.hpp"
#include "game/services/WorldBoard.hpp"
#include "game/services/WorldPage.hpp"
#include "platform/App.hpp"

namespace {

using zandrel::ombrisk::services::WorldBoard;
using zandrel::ombrisk::services::WorldPage;

// A stand-in for the score service on loopback: one board of three entries and one recording.
class FakeService {
 public:
  FakeService() {
    _server.Get("/api/leaderboards/Duzevivaz", [](const httplib::Request& r,
                                                  httplib::Response& out) {
      // A request with "around" asks for one entry's own place and gets only that entry; without
      // it the whole board is returned. The third entry of the board lacks score, time and date on
      // purpose, to see it skipped.
      if (r.has_param("around")) {
        out.set_content(
            R"([{"rank":2,"score":900,"name":"Bo","time":50.5,"date":"2027-01-02T03:04:05Z","id":"b"}])",
            "application/json");
        return;
      }
      out.set_content(
          R"([{"rank":1,"score":4200,"name":"Ana","time":99.5,"date":"2027-01-01T00:00:00Z","id":"a"},
              {"rank":2,"score":900,"name":"Bo","time":50.5,"date":"2027-01-02T03:04:05Z","id":"b"},
              {"rank":3,"name":"no score","id":"c"}])",
          "application/json");
    });
    _server.Get("/api/replays/b", [](const httplib::Request&, httplib::Response& out) {
      out.set_content(std::string(200000, 'r'), "application/octet-stream");
    });
    // The port is bound before the thread starts, so url() is right as soon as the constructor
    // returns.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
  }
  ~FakeService() {
    // stop() makes listen_after_bind return. Without it join() would wait forever, and destroying
    // a thread that was not joined would end the program.
    _server.stop();
    _thread.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port); }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
};

// Polls until `done` or five seconds have passed.
template <class Done>
bool until(WorldBoard& board, Done done) {
  for (int i = 0; i < 500 && !done(); ++i) {
    board.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Asks once more, because the last update may have delivered the answer just as the rounds ran
  // out.
  return done();
}

class WorldPageTest : public testing::Test {
 protected:
  void SetUp() override {
    engine.emplace(nullptr, [](engine::Engine&) { return std::make_unique<engine::Sprite>(); });
    engine->setViewport({0, 0, 960, 540});
    engine->start();
    engine->advanceTime(1 / 60.0);
  }
  // The stage owns the page and the caller gets a plain pointer. That pointer must not be used
  // after an engine step that follows the page's closing, since the step frees the page.
  WorldPage* open() {
    auto page = std::make_unique<WorldPage>(
        nullptr,
        WorldPage::Wording{"World: Duzevivaz", "asking", "unreachable", "Your rank", "watch"}, 960,
        540);
    return engine->stage().addChild(std::move(page));
  }
  std::optional<engine::Engine> engine;
};

TEST_F(WorldPageTest, ShowsTheBoardsEntriesAndTheOwnRankAndWatchesAnEntrysRecording) {
  FakeService service;
  WorldBoard board(service.url(), 5000);
  WorldPage* page = open();
  EXPECT_EQ(page->status(), "asking");

  // An empty optional means "not answered yet", which an empty list could not express. A failed
  // request leaves it unset, so the wait below runs out and the test fails.
  std::optional<std::vector<WorldBoard::Entry>> top, own;
  board.board("Duzevivaz", 20, "", [&](bool ok, const auto& e) {
    if (ok) top = e;
  });
  // The id "b" makes this the request for the own rank: front() is then Bo at rank 2, where the
  // plain board would start with Ana.
  board.board("Duzevivaz", 1, "b", [&](bool ok, const auto& e) {
    if (ok) own = e;
  });
  ASSERT_TRUE(until(board, [&] { return top && own; }));
  ASSERT_EQ(top->size(), 2u) << "an entry without its fields is skipped";
  page->setEntries(*top, own->front());
  // A row takes the first ten characters of the date, so "2027-01-02T03:04:05Z" becomes
  // "2027-01-02", and it leaves the time played out.
  EXPECT_EQ(page->rows(),
            (std::vector<std::string>{"1. 4200 Ana 2027-01-01", "2. 900 Bo 2027-01-02"}));
  EXPECT_EQ(page->status(), "Your rank: 2  (900)");

  std::string watched;
  page->onWatch = [&](const std::string& id) { watched = id; };
  // Rows count from 0, so 1 is Bo's row and his recording id "b" is what onWatch must receive.
  page->pressWatch(1);
  EXPECT_EQ(watched, "b");
  EXPECT_TRUE(page->closed());
  // A recording is larger than the client's usual answers; the board takes up to 4 MiB.
  std::optional<std::string> bytes;
  board.recording("b", [&](bool ok, const std::string& b) {
    if (ok) bytes = b;
  });
  ASSERT_TRUE(until(board, [&] { return bytes.has_value(); }));
  EXPECT_EQ(bytes->size(), 200000u);
}

TEST_F(WorldPageTest, SaysSoWhenTheBoardCannotBeReached) {
  WorldBoard board("http://127.0.0.1:9", 2000);
  WorldPage* page = open();
  // Tells "no answer yet" from "answered with a failure": the wait ends on either result, and the
  // value is checked afterwards.
  std::optional<bool> answered;
  board.board("Duzevivaz", 20, "", [&](bool ok, const auto&) {
    answered = ok;
    if (!ok) page->setUnavailable();
  });
  ASSERT_TRUE(until(board, [&] { return answered.has_value(); }));
  EXPECT_FALSE(*answered);
  EXPECT_EQ(page->status(), "unreachable");
  EXPECT_TRUE(page->rows().empty());
  EXPECT_FALSE(WorldBoard("", 1000).enabled()) << "no service set: nothing is ever sent";
}

TEST_F(WorldPageTest, TheBackKeyClosesThePageAndIsOnlyTakenWhileItIsOpen) {
  platform::App app(platform::AppOptions{true, 960, 540, "test"});
  int gameBacks = 0;
  // The game's handler is registered before any page takes the key, so a page has to be asked
  // first although it came later.
  auto game = app.addKeyHandler([&](const platform::KeyEvent& key) {
    gameBacks += key.isBack();
    return key.isBack();
  });
  // Escape, a phone's Back and a pad's B (which the app delivers as Back) each close a page.
  for (int scancode : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
    WorldPage* page = open();
    page->takeBackKey(app);
    // Neither the page nor the game takes this key, so the dispatch reports it as unhandled.
    EXPECT_FALSE(app.dispatchKey({SDL_SCANCODE_RETURN, false})) << "only the back key";
    EXPECT_FALSE(page->closed());
    EXPECT_TRUE(app.dispatchKey({scancode, false}));
    EXPECT_TRUE(page->closed());
    EXPECT_EQ(gameBacks, 0) << "the game below does not see the key that closed the page";
    engine->advanceTime(1 / 60.0);  // the page is freed
    app.dispatchKey({scancode, false});
    EXPECT_EQ(gameBacks, 1) << "with the page closed the game has its back key again";
    gameBacks = 0;
  }
  // A page closed by a tap gives the key back too.
  WorldPage* page = open();
  page->takeBackKey(app);
  // A tap is a press and a release by the same finger at the same point, here in the middle near
  // the top edge.
  engine->stage().handleTouch(1, engine::TouchPhase::Began, {480, 20});
  engine->stage().handleTouch(1, engine::TouchPhase::Ended, {480, 20});
  EXPECT_TRUE(page->closed());
  // No engine step lies between the tap and this key, so the game must get its key back on
  // closing, not only once the page is freed.
  app.dispatchKey({SDL_SCANCODE_ESCAPE, false});
  EXPECT_EQ(gameBacks, 1);
}

}  // namespace
