/*
 * Runs the menu inside a real screen navigator and stage, with a fake host for texts, catalogue,
 * record and music. show() builds the whole set anew, and since the menu reads the host while it
 * is built, a test prepares the host before calling it. Paging is tried through direct calls,
 * drags and taps, with the strip's movement driven by the host's tween clock. Flow events are
 * written down as text, and option changes are read back from the host's record and counters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "game/screens/FakeHost.hpp"
#include "game/screens/Welcome.hpp"
#include "ui/Button.hpp"
#include "ui/Check.hpp"
#include "ui/Label.hpp"
#include "ui/ScreenNavigator.hpp"

namespace screens_test {
namespace {

using zandrel::ombrisk::screens::Welcome;

class WelcomeTest : public testing::Test {
 protected:
  void SetUp() override {
    host->catalogue = twoModes();
    host->texts = {{"highest_score", "Your highest score:"},
                   {"no_played", "You haven't played this mode yet."},
                   {"no_highscore", "There is no highscore for this mode."},
                   {"launch", "LAUNCH"},
                   {"view_leaderboard", "VIEW LEADERBOARD"}};
  }
  // The navigator is a plain pointer into the stage's tree, so it must not be used once the stage
  // is gone.
  void TearDown() override { stage.reset(); }

  // Shows a fresh menu on a stage, with the events the game root listens to.
  Welcome& show() {
    // Assigning the new stage destroys the old one with its navigator and menu; references from an
    // earlier show() end here.
    stage = std::make_unique<engine::Stage>();
    stage->setViewport({0, 0, 960, 540});
    navigator = stage->addChild(std::make_unique<ui::ScreenNavigator>());
    // Each showing runs this factory again, so a new menu picks up the host's state of that
    // moment.
    navigator->addScreen(Welcome::ID, [this] { return std::make_unique<Welcome>(host); });
    // chosenLevel() is read while the event is being raised. A menu that set the level only
    // afterwards would leave an empty or older name in the recorded text.
    host->onFlow = [this](zandrel::ombrisk::screens::Flow next) {
      bool launch = next == zandrel::ombrisk::screens::Flow::Launch;
      events.push_back((launch ? "launch " : "leaderboard ") + welcome().chosenLevel());
    };
    navigator->showScreen(Welcome::ID);
    return welcome();
  }
  // The cast is sound because Welcome is the sole screen registered, but it needs an active
  // screen, so show() must have run.
  Welcome& welcome() { return *static_cast<Welcome*>(navigator->activeScreen()); }
  float stripX() { return welcome().strip()->x(); }
  void wait(double seconds) { host->tweens.advance(seconds); }
  // A one-finger drag across the stage, in stage points.
  void drag(float fromX, float toX, float y = 300) {
    // The finger passes through the midpoint before lifting: 800 to 500 goes by way of 650.
    stage->handleTouch(7, engine::TouchPhase::Began, {fromX, y});
    stage->handleTouch(7, engine::TouchPhase::Moved, {(fromX + toX) / 2, y});
    stage->handleTouch(7, engine::TouchPhase::Ended, {toX, y});
  }
  void tap(engine::DisplayObject& target) {
    // Lay the page out as a frame would before finding the target on it.
    std::vector<ui::Control*> controls;
    // Climbs from the target to the root and puts every control at the front, so the list ends up
    // outermost first. Layout has to run in that order, as a parent places and sizes its children.
    for (engine::DisplayObject* node = &target; node; node = node->parent()) {
      if (auto* control = dynamic_cast<ui::Control*>(node))
        controls.insert(controls.begin(), control);
    }
    for (ui::Control* control : controls) control->validate();
    // Touches are given in stage points, so the bounds are taken in the stage's space, and only
    // after the layout above.
    engine::Rect b = target.bounds(stage.get());
    engine::Point centre{b.x + b.width / 2, b.y + b.height / 2};
    stage->handleTouch(3, engine::TouchPhase::Began, centre);
    stage->handleTouch(3, engine::TouchPhase::Ended, centre);
  }

  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  std::unique_ptr<engine::Stage> stage;
  ui::ScreenNavigator* navigator = nullptr;
  std::vector<std::string> events;
};

TEST_F(WelcomeTest, FirstShowingHasTheFirstModePageInView) {
  Welcome& menu = show();
  EXPECT_EQ(menu.index(), 0);
  EXPECT_EQ(stripX(), 0);
}

TEST_F(WelcomeTest, ArrowsAndSwipesMoveOnePageWithinTheBounds) {
  // Two modes: pages 0 and 1, the options page is 2. An index above it comes from a record of
  // a catalogue with more modes.
  struct Case {
    // From 5, a step left gives 4, which is still past the last page, while a step right is
    // brought back to 2. Swipes of +10 and -10 stay put and those of 11 turn the page; a positive
    // swipe goes back, a negative one forward.
    int start;
    const char* move;
    int page;
  } cases[] = {
      {0, "left", 0},     {1, "left", 0},     {1, "right", 2},    {2, "right", 2},
      {5, "right", 2},    {5, "left", 4},     {1, "swipe+11", 0}, {0, "swipe+11", 0},
      {1, "swipe-11", 2}, {2, "swipe-11", 2}, {5, "swipe-11", 2}, {5, "swipe+11", 4},
      {1, "swipe+10", 1}, {1, "swipe-10", 1}, {1, "swipe0", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.move);
    Welcome& menu = show();
    menu.setIndex(c.start);
    EXPECT_EQ(stripX(), -960.0f * c.start) << "writing the index jumps at once";
    std::string move = c.move;
    if (move == "left") menu.previousPage();
    if (move == "right") menu.nextPage();
    // stod() reads the sign as well, so "swipe-11" becomes -11 and "swipe0" becomes 0.
    if (move.rfind("swipe", 0) == 0) menu.swipe(std::stod(move.substr(5)));
    EXPECT_EQ(menu.index(), c.page);
    // After one full page time the strip must have arrived, whichever page the move started from.
    wait(Welcome::pageSeconds);
    EXPECT_FLOAT_EQ(stripX(), -960.0f * c.page);
  }
}

TEST_F(WelcomeTest, AMoveStoppedByABoundLeavesTheStripWhereItIs) {
  Welcome& menu = show();
  menu.setIndex(2);
  // Page 2 is the last one here, so the index stays and the strip must rest at -2 * 960 = -1920
  // and not run past it.
  menu.nextPage();
  wait(0.25);
  EXPECT_FLOAT_EQ(stripX(), -1920);
  menu.setIndex(0);
  menu.previousPage();
  wait(0.25);
  EXPECT_FLOAT_EQ(stripX(), 0);
}

TEST_F(WelcomeTest, ASecondMoveTakesOverFromWhereTheFirstHasBroughtTheStrip) {
  Welcome& menu = show();
  menu.nextPage();
  wait(0.25);
  // Half way through the first move, from 0 towards -960.
  EXPECT_FLOAT_EQ(stripX(), -480);
  // The target is counted from the index, already 1, and not from where the strip is, so this move
  // goes to page 2.
  menu.nextPage();
  EXPECT_EQ(menu.index(), 2);
  wait(0.25);
  EXPECT_FLOAT_EQ(stripX(), -1200) << "half way from -480 to -1920";
  wait(0.25);
  EXPECT_FLOAT_EQ(stripX(), -1920);
  // A first move that had survived would pull the strip back to -960 during this extra second.
  wait(1);
  EXPECT_FLOAT_EQ(stripX(), -1920);
}

TEST_F(WelcomeTest, WritingTheIndexStopsAMoveUnderWay) {
  Welcome& menu = show();
  menu.nextPage();
  wait(0.25);
  menu.setIndex(0);
  EXPECT_EQ(stripX(), 0);
  // Time goes on to show that the interrupted move no longer touches the strip.
  wait(1);
  EXPECT_EQ(stripX(), 0);
}

TEST_F(WelcomeTest, FingersAndTapsReachThePaging) {
  Welcome& menu = show();
  drag(800, 500);  // the finger moved left: the next page
  EXPECT_EQ(menu.index(), 1);
  // These 20 points leave the page alone, though a direct swipe(+11) would turn it.
  drag(500, 520);  // too short to be a swipe
  EXPECT_EQ(menu.index(), 1);
  // 40 points to the right but 300 down, so the vertical share outweighs the horizontal one.
  stage->handleTouch(8, engine::TouchPhase::Began, {600, 100});
  stage->handleTouch(8, engine::TouchPhase::Ended, {640, 400});  // mostly downward
  EXPECT_EQ(menu.index(), 1);
  drag(400, 800);
  EXPECT_EQ(menu.index(), 0);
  tap(*menu.arrowRight());
  // No time passes between the two taps. The index changes with the tap itself and does not wait
  // for the strip, so the pages go 0, 1, 2.
  tap(*menu.arrowRight());
  EXPECT_EQ(menu.index(), 2);
  tap(*menu.arrowLeft());
  EXPECT_EQ(menu.index(), 1);
}

TEST_F(WelcomeTest, ModeButtonsNameTheModeBeforeRaisingTheirEvent) {
  host->signedIn = true;
  host->catalogue.push_back(entry("Boardless", "boardless", ""));
  Welcome& menu = show();
  ASSERT_NE(menu.launchButton("Vovevazaruv"), nullptr);
  EXPECT_EQ(menu.launchButton("Vovevazaruv")->label(), "LAUNCH");
  menu.launchButton("Vovevazaruv")->trigger();
  ASSERT_NE(menu.leaderboardButton("Duzevivaz"), nullptr);
  EXPECT_EQ(menu.leaderboardButton("Duzevivaz")->label(), "VIEW LEADERBOARD");
  menu.leaderboardButton("Duzevivaz")->trigger();
  EXPECT_EQ(events, (std::vector<std::string>{"launch Vovevazaruv", "leaderboard Duzevivaz"}));
  EXPECT_EQ(menu.chosenLevel(), "Duzevivaz");
  EXPECT_EQ(menu.leaderboardButton("Boardless"), nullptr) << "a mode without a leaderboard id";
  EXPECT_NE(menu.launchButton("Boardless"), nullptr);
  tap(*menu.launchButton("Duzevivaz"));
  EXPECT_EQ(events.back(), "launch Duzevivaz");

  // A menu that another has replaced asks for nothing more, even if its button still fires.
  ui::Button* stale = menu.launchButton("Vovevazaruv");
  navigator->showScreen(Welcome::ID);
  stale->trigger();
  // The count is still that of the two triggers and the tap above.
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(WelcomeTest, LeaderboardButtonsNeedASignInBeforeTheMenuIsBuilt) {
  Welcome& menu = show();
  EXPECT_EQ(menu.leaderboardButton("Duzevivaz"), nullptr);
  host->signedIn = true;
  // Signing in does not alter a menu that is already built; the button appears with the next one.
  EXPECT_EQ(menu.leaderboardButton("Duzevivaz"), nullptr);
  EXPECT_NE(show().leaderboardButton("Duzevivaz"), nullptr);
}

TEST_F(WelcomeTest, ScoreLineFollowsTheStoredHighscore) {
  struct Case {
    bool keepsHighscores;
    // nullopt leaves the key out of the record, while nullptr stores a JSON null under it. Both
    // must read as a mode not played yet.
    std::optional<nlohmann::json> stored;
    // A whole-valued double prints without a fraction, and 1e300, far beyond a long long, shows
    // the largest one instead of overflowing.
    std::string line;
  } cases[] = {
      {true, 1500, "Your highest score: 1500"},
      {true, 1500.0, "Your highest score: 1500"},
      {true, 1e300, "Your highest score: 9223372036854775807"},
      {true, 0, "You haven't played this mode yet."},
      {true, std::nullopt, "You haven't played this mode yet."},
      {true, nullptr, "You haven't played this mode yet."},
      {false, 1500, "There is no highscore for this mode."},
      {false, std::nullopt, "There is no highscore for this mode."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    host->catalogue = {entry("Duzevivaz", "classic", "board", c.keepsHighscores)};
    host->record = nlohmann::json::object();
    if (c.stored) host->record["score-classic"] = *c.stored;
    EXPECT_EQ(show().scoreLine("Duzevivaz")->text(), c.line);
  }
}

TEST_F(WelcomeTest, OptionsStartFromTheRecordAndSaveAtOnce) {
  // "yes" is a string and not a boolean, and the keys for floating and shake are left out to show
  // their defaults.
  host->record = {{"music", true}, {"sounds", false}, {"invert", "yes"}};
  host->musicOn = true;
  Welcome& menu = show();
  EXPECT_TRUE(menu.checkMusic()->isSelected());
  EXPECT_FALSE(menu.checkSounds()->isSelected());
  EXPECT_FALSE(menu.checkInvert()->isSelected()) << "only true counts as on";
  // Filling the boxes from the record must not count as a change, or opening the menu would save.
  EXPECT_EQ(host->saves, 0);

  menu.checkMusic()->setSelected(false);
  EXPECT_EQ(host->record["music"], false);
  EXPECT_EQ(host->saves, 1);
  EXPECT_EQ(host->musicStops, 1);
  EXPECT_FALSE(host->musicOn);
  menu.checkMusic()->setSelected(true);
  EXPECT_EQ(host->record["music"], true);
  EXPECT_EQ(host->musicStarts, 1);

  menu.checkSounds()->setSelected(true);
  menu.checkInvert()->setSelected(true);
  EXPECT_FALSE(menu.checkFloating()->isSelected()) << "fixed sticks unless chosen";
  EXPECT_TRUE(menu.checkShake()->isSelected()) << "the shake is on unless turned off";
  menu.checkFloating()->setSelected(true);
  menu.checkShake()->setSelected(false);
  EXPECT_EQ(host->record["shake"], false);
  EXPECT_EQ(host->record["sounds"], true);
  EXPECT_EQ(host->record["invert"], true);
  EXPECT_EQ(host->record["floating"], true);
  // One save per change: music twice, then sounds, invert, floating and shake.
  EXPECT_EQ(host->saves, 6);
  EXPECT_EQ(host->musicStarts + host->musicStops, 2) << "only the music box touches the music";
}

TEST_F(WelcomeTest, TheOptionsPageTicksByTouch) {
  host->record = {{"sounds", true}};
  Welcome& menu = show();
  // With two modes the options page has index 2. Writing the index moves the strip at once, so the
  // tap needs no wait.
  menu.setIndex(2);
  tap(*menu.checkSounds());
  EXPECT_EQ(host->record["sounds"], false);
  EXPECT_EQ(host->saves, 1);
}

}  // namespace
}  // namespace screens_test
