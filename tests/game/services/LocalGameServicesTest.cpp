/*
 * Exercises the game services that keep scores and achievements in a local file, and the view that
 * shows them over the game. Requests such as a sign-in are answered by events from a later
 * update(), so the tests call update() wherever the game would run a frame. The store is also
 * tested directly, for its ordering, its limits and its handling of damaged files. The view tests
 * add an app for the back key and an engine for the stage, and the last one starts real processes.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Sprite.hpp"
#include "game/replay/ReplayStore.hpp"
#include "game/services/LeaderboardView.hpp"
#include "game/services/LocalGameServices.hpp"
#include "platform/App.hpp"
#include "platform/Log.hpp"
#include "platform/Process.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zandrel::ombrisk::services::GameServices;
using zandrel::ombrisk::services::LocalGameServices;
using zandrel::ombrisk::services::LocalServicesStore;
using Score = LocalServicesStore::Score;

class LocalGameServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    dir = temp.path();
    // An empty sink keeps the log messages of these tests out of the output; TearDown takes it
    // away again, as the sink is shared by the whole process.
    platform::setLogSink([](std::string_view) {});
  }
  void TearDown() override { platform::setLogSink(nullptr); }

  // The app whose back key the services made by make() listen to, and the stage they show their
  // view on, if any.
  platform::App* backKeyApp = nullptr;
  engine::Stage* viewStage = nullptr;

  // The clock is frozen at the given time, which makes stored dates predictable. The options are
  // positional: player name, clock, the callback for watching a recording, app, stage, and last
  // the program that plays recordings. Subclasses set backKeyApp and viewStage before calling
  // this.
  std::unique_ptr<LocalGameServices> make(std::time_t now = 1714588200) {  // 2024-05-01T18:30:00Z
    return std::make_unique<LocalGameServices>(
        dir, LocalGameServices::Options{
                 "ann", [now] { return now; }, nullptr, backKeyApp, viewStage, nullptr, {}});
  }
  // Initialises and signs in, as the game root's handlers do, over two frames.
  static void signIn(LocalGameServices& services) {
    // The order counts: the first update() completes the initialisation, without which the sign-in
    // would fail, and the second one delivers the sign-in's answer.
    services.initialize("client");
    services.update();
    services.signIn();
    services.update();
    ASSERT_TRUE(services.isSignedIn());
  }
  fs::path file() const { return dir / LocalServicesStore::fileName; }
  // Counts names that begin with the store's file name plus ".damaged", whatever follows, so
  // several copies with different endings add up.
  std::size_t damagedCopies() const {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      n += entry.path().filename().string().rfind(
               std::string(LocalServicesStore::fileName) + ".damaged", 0) == 0;
    return n;
  }

  TempDir temp;
  fs::path dir;
};

TEST_F(LocalGameServicesTest, EventsArriveFromUpdateOnlyAndNeverInsideTheCallThatCausedThem) {
  auto services = make();
  std::vector<std::string> events;
  std::optional<bool> signedInDuringEvent;
  auto hook61 = services->onInitialized.connect([&](const json& e) {
    events.push_back(e["type"]);
    // This runs inside update(). The answer must not join the same pass, which is why only
    // "initialized" is seen after the first update() below.
    services->signIn();  // as the game root does; its answer waits for the next frame
  });
  auto hook65 = services->onSignInSucceeded.connect([&](const json& e) {
    events.push_back(e["type"]);
    signedInDuringEvent = services->isSignedIn();
    EXPECT_EQ(e["displayName"], "ann");
    EXPECT_EQ(e["playerId"], services->playerId());
  });
  auto hook71 =
      services->onSignInFailed.connect([&](const json& e) { events.push_back(e["type"]); });

  services->initialize("client");
  EXPECT_TRUE(events.empty());
  services->update();
  EXPECT_EQ(events, std::vector<std::string>{"initialized"});
  EXPECT_FALSE(services->isSignedIn());
  services->update();
  EXPECT_EQ(events, (std::vector<std::string>{"initialized", "signInSucceeded"}));
  EXPECT_EQ(signedInDuringEvent, true);
  EXPECT_EQ(services->playerDisplayName(), "ann");
  EXPECT_EQ(services->playerId(), "local:ann");
  // A further frame must not repeat events already delivered.
  services->update();
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(LocalGameServicesTest, ASignInBeforeTheServiceIsInitialisedFails) {
  auto services = make();
  int failures = 0;
  auto hook90 = services->onSignInFailed.connect([&](const json&) { ++failures; });
  // Without initialize() the request is not refused on the spot; the failure comes as an event
  // from the next update().
  services->signIn();
  EXPECT_EQ(failures, 0);
  services->update();
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(services->isSignedIn());
  EXPECT_EQ(services->playerDisplayName(), "");
}

TEST_F(LocalGameServicesTest, ScoresAndAchievementsSurviveARestartOfTheGame) {
  {
    auto services = make();
    signIn(*services);
    services->submitScore("board-a", 12000);
    services->submitScore("board-a", 0);  // an entry's 0 at sign-in adds no row
    services->submitScore("board-b", 700);
    services->unlockAchievement("first");
    services->unlockAchievement("second");
    // A repeated unlock keeps the first entry, so two achievements remain in order of unlocking.
    services->unlockAchievement("first");
    services->update();
    ASSERT_TRUE(fs::exists(file()));
    services->submitScore("board-a", 300);  // written when the service goes away
  }
  // This service's clock stands at 0, so the 2024 dates found below must come from the file and
  // not from the time of loading.
  auto again = make(0);
  const auto& store = again->store();
  EXPECT_EQ(store.scores("board-a"), (std::vector<Score>{{12000, "ann", "2024-05-01T18:30:00Z"},
                                                         {300, "ann", "2024-05-01T18:30:00Z"}}));
  EXPECT_EQ(store.scores("board-b").size(), 1u);
  ASSERT_EQ(store.achievements().size(), 2u);
  EXPECT_EQ(store.achievements()[0].id, "first");
  EXPECT_EQ(store.achievements()[1].id, "second");
  EXPECT_EQ(store.achievements()[0].date, "2024-05-01T18:30:00Z");
  // Reads the file itself to pin its layout: boards by id, each a list of rows with the best score
  // first.
  EXPECT_EQ(json::parse(std::ifstream(file()))["leaderboards"]["board-a"][0]["player"], "ann");
}

TEST_F(LocalGameServicesTest,
       ABoardKeepsItsBestScoresHighestFirstWithTheEarlierOfEqualScoresOnTop) {
  LocalServicesStore store(dir);
  // The last field is what addScore() should return: false for a score of zero or less and for a
  // row the player already has.
  struct Add {
    long long score;
    const char* player;
    bool added;
  } adds[] = {
      {500, "ann", true},  {1500, "ann", true},  {1000, "ann", true},
      {1500, "bob", true}, {1500, "ann", false},  // the same player's same score is already there
      {0, "ann", false},   {-3, "ann", false},
  };
  for (const Add& a : adds)
    EXPECT_EQ(store.addScore("b", {a.score, a.player, "d"}), a.added) << a.score;
  std::vector<std::pair<long long, std::string>> order;
  for (const Score& s : store.scores("b")) order.emplace_back(s.score, s.player);
  // Bob's 1500 came after ann's, so it stands below hers.
  EXPECT_EQ(order, (std::vector<std::pair<long long, std::string>>{
                       {1500, "ann"}, {1500, "bob"}, {1000, "ann"}, {500, "ann"}}));

  // Fills the board with distinct scores from 2000 upwards. Every one beats the earlier 1500, so
  // the four old rows are pushed out and 2000 becomes the lowest.
  for (long long s = 2000; s < 2000 + long(LocalServicesStore::maxScores); ++s)
    store.addScore("b", {s, "cy", "d"});
  ASSERT_EQ(store.scores("b").size(), LocalServicesStore::maxScores);
  EXPECT_EQ(store.scores("b").front().score, 2000 + long(LocalServicesStore::maxScores) - 1);
  // 1999 is one less than the lowest row kept, so there is no place for it.
  EXPECT_FALSE(store.addScore("b", {1999, "cy", "d"})) << "below a full board";
  EXPECT_TRUE(store.scores("other").empty());
}

TEST_F(LocalGameServicesTest, ADamagedFileIsSetAsideAndBadEntriesAreSkipped) {
  struct Case {
    std::string content;
    bool damaged;
    // In the third case the file as a whole is sound: of three rows one has a numeric score, and
    // of two achievements one has a string id, so one of each is loaded. The last two cases are
    // well-formed JSON and still rejected, one for 100000 nested arrays, the other because its
    // string alone fills maxBytes and the text around it exceeds the limit.
    std::size_t scores;
  } cases[] = {
      {"not json {", true, 0},
      {"[1, 2]", true, 0},
      {R"({"leaderboards": {"b": [{"score": 5, "player": "a", "date": "d"}, {"score": "x"}, 7]},
           "achievements": [{"id": "a1", "date": "d"}, {"id": 3}]})",
       false, 1},
      {"{\"achievements\": " + std::string(100000, '[') + std::string(100000, ']') + "}", true, 0},
      {"{\"x\": \"" + std::string(LocalServicesStore::maxBytes, ' ') + "\"}", true, 0},
  };
  for (const Case& c : cases) {
    // Starts each case with an empty directory, or copies set aside by earlier cases would be
    // counted too.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(file()) << c.content;
    LocalServicesStore store(dir);
    EXPECT_EQ(store.load(), !c.damaged) << c.content.substr(0, 60);
    EXPECT_EQ(store.scores("b").size(), c.scores);
    // A damaged file leaves exactly one copy beside it, a readable one leaves none.
    EXPECT_EQ(damagedCopies(), std::size_t(c.damaged));
    if (!c.damaged) {
      EXPECT_EQ(store.achievements().size(), 1u);
    }
  }
  // A second damaged file keeps the first one's copy.
  std::ofstream(file()) << "damaged again";
  EXPECT_FALSE(LocalServicesStore(dir).load());
  // One copy is from the last case of the loop, the other from the load just made.
  EXPECT_EQ(damagedCopies(), 1u + 1u);
}

TEST_F(LocalGameServicesTest, AHundredThousandAchievementsLoadEachOnce) {
  json achievements = json::array();
  // The remainder makes each of 50000 ids occur twice, so half the entries are duplicates that
  // loading has to drop. The size is there to show up a slow duplicate check.
  for (int i = 0; i < 100000; ++i)
    achievements.push_back({{"id", "a" + std::to_string(i % 50000)}, {"date", "d"}});
  std::ofstream(file()) << json{{"achievements", achievements}}.dump();
  LocalServicesStore store(dir);
  ASSERT_TRUE(store.load());
  EXPECT_EQ(store.achievements().size(), 50000u);
  EXPECT_TRUE(store.isUnlocked("a49999"));
  // Unlocking reports false for an id already known from the file and true for a new one.
  EXPECT_FALSE(store.unlock("a7", "later"));
  EXPECT_TRUE(store.unlock("a50000", "later"));
}

TEST_F(LocalGameServicesTest, ThePlayerIsTheOsUserOrElsePlayer) {
  const char* saved[3] = {std::getenv("USER"), std::getenv("LOGNAME"), std::getenv("USERNAME")};
  std::string keep[3];
  // The texts are copied before the first setenv(), because that call may invalidate the pointers
  // getenv() returned. Afterwards the pointers serve only to tell whether a variable was set.
  for (int i = 0; i < 3; ++i) keep[i] = saved[i] ? saved[i] : "";
  ::setenv("USER", "zoé", 1);
  EXPECT_EQ(LocalGameServices::localUserName(), "zoé");
  ::setenv("USER", "Pl\xffyer", 1);
  // The byte 0xFF cannot occur in UTF-8 and is replaced by U+FFFD. The name ends up in the JSON
  // file, and the JSON library refuses to write invalid UTF-8 by default.
  EXPECT_EQ(LocalGameServices::localUserName(), "Pl\uFFFDyer");
  ::unsetenv("USER");
  ::unsetenv("LOGNAME");
  ::unsetenv("USERNAME");
  EXPECT_EQ(LocalGameServices::localUserName(), "Player");
  const char* names[3] = {"USER", "LOGNAME", "USERNAME"};
  // Puts back just those variables that existed; the others were removed above and stay so.
  for (int i = 0; i < 3; ++i)
    if (saved[i]) ::setenv(names[i], keep[i].c_str(), 1);
}

// Adds an app and a running engine to the services fixture. Both pointers that make() hands on are
// set in SetUp, so services made in these tests react to the back key and have a stage for their
// view.
class LeaderboardViewTest : public LocalGameServicesTest {
 protected:
  void SetUp() override {
    LocalGameServicesTest::SetUp();
    app.emplace(platform::AppOptions{true, 960, 540, "test"});
    backKeyApp = &*app;
    engine.emplace(nullptr, [](engine::Engine&) { return std::make_unique<engine::Sprite>(); });
    viewStage = &engine->stage();
    engine->setViewport({0, 0, 960, 540});
    engine->start();
    engine->advanceTime(1 / 60.0);  // the root comes into being
  }
  // Undoes SetUp in reverse, the engine before the app. Services are locals of the tests and
  // already gone, so none is left holding the app or the stage.
  void TearDown() override {
    engine.reset();
    app.reset();
    LocalGameServicesTest::TearDown();
  }
  // Touches and releases one point, then runs a single frame.
  void tap(float x, float y) {
    engine->stage().handleTouch(1, engine::TouchPhase::Began, {x, y});
    engine->stage().handleTouch(1, engine::TouchPhase::Ended, {x, y});
    engine->advanceTime(1 / 60.0);
  }

  // Optionals let SetUp construct these after the base fixture and TearDown destroy them in a
  // chosen order.
  std::optional<platform::App> app;
  std::optional<engine::Engine> engine;
};

TEST_F(LeaderboardViewTest, ShowsTheBoardsScoresAndTheAchievementsOverTheGameUntilATap) {
  auto services = make();
  signIn(*services);
  services->submitScore("board-a", 900);
  services->submitScore("board-a", 4200);
  services->submitScore("board-b", 77);
  services->unlockAchievement("achievement-played");
  int rootTouches = 0;
  auto hook224 =
      engine->root()->onTouch().connect([&](const engine::TouchEvent&) { ++rootTouches; });

  services->showLeaderboard("board-a");
  auto* view = services->leaderboardView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(engine->stage().childAt(engine->stage().numChildren() - 1), view) << "above the game";
  // Rows are numbered from the best score, and the stored time is cut to its day. The 77 of the
  // other board must not appear.
  EXPECT_EQ(view->scoreRows(),
            (std::vector<std::string>{"1. 4200 ann 2024-05-01", "2. 900 ann 2024-05-01"}));
  EXPECT_EQ(view->achievementRows(), std::vector<std::string>{"achievement-played 2024-05-01"});

  tap(480, 270);
  EXPECT_EQ(rootTouches, 0) << "the game below gets no touch while the view is open";
  EXPECT_EQ(services->leaderboardView(), nullptr);
  // Only the game's root remains on the stage.
  EXPECT_EQ(engine->stage().numChildren(), 1u);
}

TEST_F(LeaderboardViewTest, TheBackKeyClosesTheViewAndIsOnlyTakenWhileItIsOpen) {
  auto services = make();
  int gameBacks = 0;
  // The comma expression adds 1 for a back key and then yields true, so this handler takes every
  // key that reaches it.
  auto hook242 = app->addKeyHandler(
      [&](const platform::KeyEvent& key) { return gameBacks += key.isBack(), true; });
  services->showLeaderboard("board-a");
  ASSERT_NE(services->leaderboardView(), nullptr);
  // A board without scores still opens, with no rows.
  EXPECT_EQ(services->leaderboardView()->scoreRows().size(), 0u);

  platform::KeyEvent back{SDL_SCANCODE_ESCAPE, false};
  EXPECT_TRUE(app->dispatchKey(back));
  EXPECT_EQ(services->leaderboardView(), nullptr);
  EXPECT_EQ(gameBacks, 0);
  app->dispatchKey(back);
  EXPECT_EQ(gameBacks, 1) << "with the view closed the game has its back key again";

  // The service is destroyed but the app lives on, so a key pressed now must still reach the game.
  services.reset();
  app->dispatchKey(back);  // the handler outlives the service harmlessly
  EXPECT_EQ(gameBacks, 2);
}

TEST_F(LeaderboardViewTest, OffersToWatchEachKeptBestGameAgain) {
  zandrel::ombrisk::replay::ReplayStore kept(dir);
  // Stores a recording and returns its path. value() throws if the store gave none, so every call
  // below did keep its recording.
  auto keep = [&](const std::string& mode, int score, bool quit) {
    zandrel::ombrisk::replay::Recording r;
    r.mode = mode;
    r.results.score = score;
    r.results.quit = quit;
    std::string error;
    return kept.add(r, error).value();
  };
  keep("Duzevivaz", 500, false);
  fs::path best = keep("Duzevivaz", 900, false);
  // The store accepts this one as well, and its 8000 beats the 160 below; it is the list in the
  // view that has to leave it out.
  keep("Vovevazaruv", 8000, true);  // left from the pause dialog: no result to show
  keep("Vovevazaruv", 160, false);
  std::vector<fs::path> watched;
  // Built by hand and not through make(), since the callback has to record which file is asked
  // for.
  auto services = std::make_unique<LocalGameServices>(
      dir, LocalGameServices::Options{"ann",
                                      [] { return std::time_t(0); },
                                      [&](const fs::path& file) { watched.push_back(file); },
                                      backKeyApp,
                                      viewStage,
                                      nullptr,
                                      {}});
  services->showLeaderboard("board-a");
  auto* view = services->leaderboardView();
  ASSERT_NE(view, nullptr);
  // One row per mode with its best finished game, so the 500 gives way to the 900.
  EXPECT_EQ(view->watchRows(),
            (std::vector<std::string>{"watch  Duzevivaz  900", "watch  Vovevazaruv  160"}));
  view->pressWatch(0);
  EXPECT_EQ(watched, std::vector<fs::path>{best});
  EXPECT_EQ(services->leaderboardView(), nullptr) << "watching closes the view";
}

// With a player program in the options and no callback, a press on a row starts that program as a
// process of its own. A shell script stands in for the player; it runs until the release file
// appears, which lets the test decide how long a recording plays.
TEST_F(LeaderboardViewTest, OneRecordingPlaysInAWindowOfItsOwnAtATime) {
  zandrel::ombrisk::replay::ReplayStore kept(dir);
  zandrel::ombrisk::replay::Recording r;
  r.mode = "Duzevivaz";
  r.results.score = 900;
  std::string error;
  ASSERT_TRUE(kept.add(r, error)) << error;
  // The program that plays a recording notes each start and runs until it is let go (10 s at
  // most).
  const fs::path starts = dir / "starts.txt", release = dir / "release";
  const fs::path player = dir / "player.sh";
  std::ofstream(player) << "#!/bin/sh\necho \"$@\" >>'" << starts.string()
                        << "'\nfor i in $(seq 200); do [ -e '" << release.string()
                        << "' ] && exit 0; sleep 0.05; done\n";
  // The script needs the execute permission to be started directly.
  fs::permissions(player, fs::perms::owner_all);
  LocalGameServices::Options options{
      "ann", [] { return std::time_t(0); }, nullptr, backKeyApp, viewStage, nullptr, player};
  auto services = std::make_unique<LocalGameServices>(dir, options);
  // Counts starts by lines, as each run of the script appends one. While the file does not exist
  // yet, the stream reads nothing and the count is 0.
  auto startCount = [&] {
    std::ifstream in(starts);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  };
  // Reopens the view for each press, because watching closes it. A failed assertion here leaves
  // just this lambda, not the test.
  auto press = [&] {
    services->showLeaderboard("board-a");
    ASSERT_NE(services->leaderboardView(), nullptr);
    services->leaderboardView()->pressWatch(0);
  };
  // Polls `step` until `done`, for 5 s at most.
  auto waitFor = [](const std::function<void()>& step, const std::function<bool()>& done) {
    for (int i = 0; i < 100 && !done(); ++i) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  };
  press();
  // The step is empty because the press has been made; the new process merely needs time to write
  // its line.
  ASSERT_TRUE(waitFor([] {}, [&] { return startCount() == 1; }));
  for (int i = 0; i < 5; ++i) press();  // while it plays, the presses start nothing
  // Gives a process started by mistake time to note itself before the count is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(startCount(), 1);
  // Creating the file is the signal; the script looks for it every 0.05 s and then exits.
  std::ofstream(release) << "";
  // Once it has ended, the next press starts a new one.
  EXPECT_TRUE(waitFor(press, [&] { return startCount() == 2; }));
  // The second player finds the release file at its first look and ends by itself, so nothing has
  // to be stopped here.
  platform::Process::reapStarted();
}

}  // namespace
