/*
 * Drives the game from the Welcome screen through a played world and back, and checks the screens,
 * the save file and the calls made to the game services. worlds() prepares a short world with a
 * known score, boot() starts the program, launch() presses a mode's button and playOut() steps
 * frames until the game is gone. Storage survives a second boot(), which is how a restart is
 * tested, while fresh() empties it. Tests that restart with a changed record call save(false)
 * first.
 */
#include <cmath>
#include <fstream>
#include <limits>

#include "GameFixture.hpp"
#include "game/Play.hpp"
#include "game/SaveFile.hpp"
#include "game/lang/Lang.hpp"
#include "game/screens/Debrief.hpp"
#include "game/screens/Playing.hpp"
#include "game/screens/Welcome.hpp"
#include "game/view/Flourishes.hpp"
#include "game/view/WorldView.hpp"
#include "platform/Storage.hpp"
#include "ui/Joystick.hpp"
#include "ui/LayoutGroup.hpp"
#include "ui/Scale9Image.hpp"
#include "world/World.hpp"

using namespace game_test;
using zandrel::ombrisk::screens::Debrief;
using zandrel::ombrisk::screens::Playing;
using zandrel::ombrisk::screens::Welcome;

namespace {

// The step hook set by worlds() reaches the context only when boot() copies it there, so call
// worlds() before boot(). launch() then needs the Welcome screen, which is where boot() stops.
class GameFlow : public GameFixture {
 protected:
  // The next launches play a TimedWorld.
  void worlds(int points, double seconds) {
    // The factory ignores the mode entry, so whichever mode is launched plays the same world.
    worldFactory = [points, seconds](const ModeEntry&) {
      world::ModeConfig config;
      config.time = seconds;
      config.scoreMultiplier = points;
      config.playerLives = 0;
      return config;
    };
    context.worldFactory = worldFactory;
    // Remembers the Play that already has its target. The mark is shared because the std::function
    // holding it is copied into the context, and its copies must agree; a new Play gets a target
    // of its own.
    auto placed = std::make_shared<const zandrel::ombrisk::Play*>(nullptr);
    // The sticks are overwritten on paused steps too, but the target waits for the first step that
    // is not paused. The right stick points right and almost level, towards a target 150 points
    // away at the ship's height. With 0 points there is no target at all.
    beforeWorldUpdate = [points, placed](Game&, zandrel::ombrisk::Play& play, world::Input& input) {
      input.left = {};
      input.right = {1, 0.001};
      if (input.paused || *placed == &play) return;
      *placed = &play;
      // One target in the line of fire, worth exactly `points`, that counts in no record counter.
      const world::Ship& ship = play.world().ship();
      if (points > 0) play.world().addEnemy(world::Kind::SplittyParticle, ship.x + 150, ship.y);
    };
  }
  // Presses the launch button of a mode on the Welcome screen, on the page given.
  void launch(const std::string& mode, int page = 0) {
    ASSERT_EQ(activeID(), "Welcome");
    screen<Welcome>().setIndex(page);
    ui::Button* button = screen<Welcome>().launchButton(mode);
    ASSERT_NE(button, nullptr);
    button->trigger();
  }
  // Plays the running game to its end, closing a help message first.
  void playOut() {
    // One frame lets the first-play help open; if none does, pressOK() has nothing to close.
    frames(1);
    pressOK();
    // At most 3600 frames, one minute on the fixed clock, so a game that never ends fails the
    // check below instead of hanging the run.
    for (int i = 0; i < 60 * 60 && game().play(); ++i) frames(1);
    ASSERT_EQ(game().play(), nullptr);
  }
  // Reads the file through a Storage of its own instead of asking the running keeper, so it shows
  // what was really written.
  nlohmann::json savedRecord() {
    platform::Storage files(storage);
    return zandrel::ombrisk::SaveFile(files, saveKey()).getSavedDatas().record.vars();
  }
};

TEST_F(GameFlow, FirstStartSavesTheFirstRecordAndASecondStartKeepsIt) {
  boot();
  // The player id is made after the start-up save and reaches the file with the next save.
  nlohmann::json expected = {{"music", true},         {"sounds", true}, {"invert", false},
                             {"totalPoints", 0},      {"os", "linux"},  {"score-crescendo", 0},
                             {"score-vovevazaruv", 0}};
  EXPECT_EQ(savedRecord(), expected);
  ASSERT_TRUE(game().keeper().getGlobalVar("playerUID"));
  long long uid = *game().keeper().getGlobalVar("playerUID");
  EXPECT_GE(uid, 0);
  EXPECT_LT(uid, 2147483647);

  // This boot keeps the folder, so it is a restart. The file still lacks the id, because the first
  // run did not save again after making it; the explicit save below writes it.
  boot();
  EXPECT_EQ(savedRecord(), expected);
  game().keeper().save(false);
  EXPECT_TRUE(savedRecord()["playerUID"].is_number_integer());
}

TEST_F(GameFlow, ADamagedSaveIsSetAsideReportedOnceAndReplaced) {
  { std::ofstream(storage / "hviuqnzafinessye") << "this is not a save file"; }
  // Start-up meets a file it cannot read as a save. It must keep the bytes in a copy, put a
  // readable record in their place and tell the player once.
  boot();
  ASSERT_EQ(openAlerts().size(), 1u);
  EXPECT_EQ(openAlerts()[0]->message(), game().lang().getLang("error-save"));
  std::vector<std::string> copies = platform::Storage(storage).damagedCopies("hviuqnzafinessye");
  ASSERT_EQ(copies.size(), 1u);
  std::ifstream aside(storage / copies[0]);
  std::string kept((std::istreambuf_iterator<char>(aside)), {});
  EXPECT_EQ(kept, "this is not a save file");
  EXPECT_EQ(savedRecord()["music"], true);
  pressOK();
  frames(1);
  EXPECT_TRUE(openAlerts().empty());
}

TEST_F(GameFlow, TheDamagedSaveAlertWaitsForTheThemeAndHasItsTextInAnyLanguageFile) {
  // An install whose English file lacks the alert's text, the rest as shipped.
  std::filesystem::path install = storage / "install";
  // Everything but xml is linked to the shipped assets, so only the language file differs. The
  // folder lies inside the storage, so a call to fresh() would delete it.
  std::filesystem::create_directories(install / "assets/xml");
  for (const auto& entry : std::filesystem::directory_iterator(OMBRISK_SOURCE_DIR "/assets")) {
    if (entry.path().filename() != "xml")
      std::filesystem::create_directory_symlink(entry.path(),
                                                install / "assets" / entry.path().filename());
  }
  {
    std::ifstream in(OMBRISK_SOURCE_DIR "/assets/xml/lang-en.xml");
    std::ofstream out(install / "assets/xml/lang-en.xml");
    for (std::string line; std::getline(in, line);) {
      if (line.find("\"error-save\"") == std::string::npos) out << line << "\n";
    }
  }
  struct Case {
    const char* name;
    std::filesystem::path installDir;
    const char* language;
    const char* text;
  };
  // The last case expects the same English sentence although its file has no entry for it, so the
  // text cannot depend on that file alone.
  for (const Case& c : {Case{"shipped English", OMBRISK_SOURCE_DIR, "en", "Save file was damaged."},
                        Case{"shipped French", OMBRISK_SOURCE_DIR, "fr",
                             "La sauvegarde a \u00e9t\u00e9 endommag\u00e9e."},
                        Case{"no text", install, "en", "Save file was damaged."}}) {
    SCOPED_TRACE(c.name);
    { std::ofstream(storage / "hviuqnzafinessye") << "this is not a save file"; }
    // Repeats the steps of boot() by hand, since boot() uses the shipped folder and would run past
    // the frames to be watched. The host goes first, because its game was given a plain pointer to
    // the asset manager that is replaced next.
    host.reset();
    assets = std::make_unique<engine::AssetManager>(app.renderer(), &audio);
    context = {};
    context.installDir = c.installDir;
    context.storageDir = storage;
    context.languageCode = c.language;
    context.assets = assets.get();
    context.app = &app;
    context.gameServices = [] { return std::make_unique<RecordingServices>(); };
    host = std::make_unique<zandrel::ombrisk::Ombrisk>(
        app, audio,
        [this](engine::Engine& engine) { return std::make_unique<Game>(context, engine); },
        std::filesystem::path());
    host->addedToStage();
    int framesWithAlert = 0;
    // Watches the first two frames that have an alert, giving loading up to 600 frames, or ten
    // seconds. The texture is checked in the very frame the alert appears; a check made later
    // could miss an alert that opened too early.
    for (int i = 0; i < 600 && framesWithAlert < 2; ++i) {
      frames(1);
      if (openAlerts().empty()) continue;
      ++framesWithAlert;
      EXPECT_TRUE(assets->hasTexture("panel"))
          << "the alert opened before the theme's textures were in";
      EXPECT_EQ(activeID(), "Welcome");
    }
    ASSERT_EQ(openAlerts().size(), 1u);
    EXPECT_EQ(openAlerts()[0]->message(), c.text);
    EXPECT_NE(dynamic_cast<ui::Scale9Image*>(openAlerts()[0]->panel().backgroundSkin()), nullptr);
    pressOK();
    frames(1);
  }
}

TEST_F(GameFlow, SticksSitInTheLowerCornersAndSwapWithInvert) {
  worlds(0, 100);
  boot();
  for (bool invert : {false, true}) {
    game().keeper().setGlobalVar("invert", invert);
    launch("Duzevivaz");
    frames(1);
    ui::Joystick* left = game().arena().joystickL();
    ui::Joystick* right = game().arena().joystickR();
    ASSERT_TRUE(left && right);
    float w = left->width(), h = left->height();
    // For a stick 200 points wide and high the corners would be (150, 390) and (810, 390).
    // Inverting swaps the places, not the objects: joystickL() is then the one on the right.
    engine::Point lowerLeft{150, 540 - h + 50}, lowerRight{960 - w + 50, 540 - h + 50};
    engine::Point l = invert ? lowerRight : lowerLeft, r = invert ? lowerLeft : lowerRight;
    EXPECT_FLOAT_EQ(left->x(), l.x) << "invert " << invert;
    EXPECT_FLOAT_EQ(left->y(), l.y);
    EXPECT_FLOAT_EQ(right->x(), r.x);
    EXPECT_FLOAT_EQ(right->y(), r.y);
    EXPECT_FLOAT_EQ(left->alpha(), 0.25f);
    // The world lies beneath the screens, the sticks above them.
    EXPECT_EQ(game().childIndex(game().play()->view()), 0);
    EXPECT_EQ(game().childIndex(right), int(game().numChildren()) - 1);
    pressOK();
    // The next pass launches from Welcome, so this game has to be quit and given a frame to leave.
    game().play()->quit();
    frames(1);
  }
}

TEST_F(GameFlow, FloatingSticksTakeTheirHalfOfTheScreenAndADesktopHidesThemUntilTouched) {
  worlds(0, 100);
  for (bool floating : {false, true}) {
    // The desktop flag counts from boot(), which copies it into the context, while the floating
    // option is set on the running game before the launch. Both change together, so the two passes
    // are a phone with fixed sticks and a computer with floating ones.
    desktop = floating;
    boot();
    game().keeper().setGlobalVar("floating", floating);
    launch("Duzevivaz");
    frames(1);
    pressOK();
    ui::Joystick* left = game().arena().joystickL();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->floating(), floating);
    EXPECT_EQ(left->drawn(), !floating) << "a computer shows no stick until a finger drives it";
    // A thumb far above the left ring, at stage point (300, 120).
    const engine::Rect& screen = host->screenViewport();
    // The touch is given in window coordinates, so the stage point is scaled by the viewport: in
    // one 1920 wide that starts at x 0, 300 becomes 600.
    const float sx = screen.x + 300 * screen.width / 960, sy = screen.y + 120 * screen.height / 540;
    host->engine()->stage().handleTouch(9, engine::TouchPhase::Began, {sx, sy});
    // The same touch outside the ring is taken by a floating stick and ignored by a fixed one.
    EXPECT_EQ(left->touched(), floating);
    host->engine()->stage().handleTouch(9, engine::TouchPhase::Ended, {sx, sy});
    EXPECT_FLOAT_EQ(left->x(), 150) << "back home";
    game().play()->quit();
    frames(1);
  }
}

TEST_F(GameFlow, ADeathBurstsFlashesAndShakesTheWorldAloneUnlessTheShakeIsOff) {
  worlds(0, 100);
  for (bool shake : {true, false}) {
    boot();
    // The first pass leaves the option alone and so covers the default, which is to shake.
    if (!shake) game().keeper().setGlobalVar("shake", false);
    launch("Duzevivaz");
    frames(1);
    pressOK();
    // A Staty laid on the ship, once it has faded in, destroys it.
    const world::Ship& ship = game().play()->world().ship();
    game().play()->world().addEnemy(world::Kind::Staty, ship.x, ship.y);
    // Stops at the frame of the burst, so that its particles are counted at once. The limit of 300
    // frames, five seconds, leaves time for the fade-in.
    for (int i = 0; i < 300 && game().arena().flourishes()->particles() == 0; ++i) frames(1);
    auto* flourishes = game().arena().flourishes();
    ASSERT_EQ(flourishes->particles(),
              std::size_t(zandrel::ombrisk::view::Flourishes::shipParticles));
    EXPECT_GT(flourishes->flash(), 0);
    frames(2);
    const engine::Point offset = game().play()->view()->shake();
    EXPECT_EQ(std::hypot(offset.x, offset.y) > 0, shake) << "shake " << shake;
    // The HUD and the sticks stay where they are.
    EXPECT_EQ(game().arena().joystickL()->x(), 150);
    EXPECT_EQ(game().navigator().activeScreen()->x(), 0);
    EXPECT_EQ(game().navigator().activeScreen()->y(), 0);
    // 0.6 s is 36 frames, by which time both the flash and the shake must have died away.
    seconds(0.6);
    EXPECT_EQ(game().arena().flourishes()->flash(), 0);
    EXPECT_EQ(game().play()->view()->shake().x, 0);
    game().play()->quit();
    frames(1);
  }
}

TEST_F(GameFlow, AGameWithAScoreStoresItsResultsAndTheDebriefLeadsBackToItsPage) {
  struct Case {
    long long highscore;
    int points;
    long long stored;
    bool newHighscore;
  };
  // 1500 beats 1200, so it is stored and the label shows; against 2000 the old highscore stays and
  // there is no label. The total grows from 100 to 1600 either way.
  for (Case c : {Case{1200, 1500, 1500, true}, Case{2000, 1500, 2000, false}}) {
    worlds(c.points, 5.5);
    // Without this the second case would start from the record the first one saved.
    fresh();
    boot();
    game().keeper().setGlobalVar("score-crescendo", c.highscore);
    game().keeper().setGlobalVar("totalPoints", 100);
    game().keeper().setGlobalVar("totalTime", 12.7);
    // Page 1 belongs to the other mode. Coming back to it shows that the game remembers the page
    // it was launched from, not the mode that was played.
    launch("Duzevivaz", 1);
    playOut();
    ASSERT_EQ(activeID(), "Debrief");
    EXPECT_EQ(screen<Debrief>().newHighscoreLabel() != nullptr, c.newHighscore);
    seconds(1.2);
    EXPECT_EQ(screen<Debrief>().score(), c.points);
    EXPECT_EQ(screen<Debrief>().totalScore(), 100 + c.points);
    nlohmann::json saved = savedRecord();
    EXPECT_EQ(saved["score-crescendo"], c.stored);
    EXPECT_EQ(saved["totalPoints"], 100 + c.points);
    // 12 kept of the stored 12.7, plus the 5.5 s game (to the frame).
    EXPECT_NEAR(saved["totalTime"].get<double>(), 17.5, 1.0 / 60 + 1e-9);
    EXPECT_EQ(saved["modes"], 1);
    EXPECT_EQ(saved["welcome-index"], 1);
    screen<Debrief>().backButton()->trigger();
    frames(1);
    ASSERT_EQ(activeID(), "Welcome");
    EXPECT_EQ(screen<Welcome>().index(), 1);
  }
}

TEST_F(GameFlow, AGameWithoutAPointOrAQuitStoresNoResultAndReturnsToItsPage) {
  for (bool quit : {false, true}) {
    // Either a 2 s game that runs out with no target and so no point, or a 100 s game that the
    // player leaves after scoring.
    worlds(quit ? 700 : 0, quit ? 100 : 2);
    fresh();
    boot(quit ? "fr" : "en");
    // Forgets what start-up and sign-in asked for, so the checks below see the calls of this game
    // only.
    services->calls.clear();
    launch("Duzevivaz", 1);
    frames(1);
    pressOK();
    if (quit) {
      seconds(1);
      ASSERT_GT(game().play()->world().score(), 0);
      game().pauseWorld(true);
      ASSERT_TRUE(screen<Playing>().pauseShown());
      // The dialog's buttons are recognised by the language's own texts.
      screen<Playing>().pauseDialog()->press("Quitter");
      frames(1);
    } else {
      playOut();
    }
    EXPECT_EQ(game().play(), nullptr);
    ASSERT_EQ(activeID(), "Welcome") << "quit " << quit;
    EXPECT_EQ(screen<Welcome>().index(), 1);
    nlohmann::json saved = savedRecord();
    EXPECT_EQ(saved["score-crescendo"], 0);
    EXPECT_EQ(saved["totalPoints"], 0);
    EXPECT_FALSE(saved.contains("totalTime"));
    // Unlike the results, modes is written even for such a game, just as after a scored one.
    EXPECT_EQ(saved["modes"], 1);
    EXPECT_TRUE(services->only("unlock").empty());
    EXPECT_TRUE(services->only("submit").empty());
  }
}

TEST_F(GameFlow, TheMenusTheSticksAndTheDialogsWearTheGamesTheme) {
  worlds(0, 100);
  boot();
  const ui::Theme* theme = game().theme();
  ASSERT_NE(theme, nullptr);
  // The theme checks compare addresses, so a control with an equal copy of the theme would fail
  // them.
  EXPECT_EQ(screen<Welcome>().launchButton("Duzevivaz")->theme(), theme);
  launch("Duzevivaz");
  frames(1);
  EXPECT_EQ(game().arena().joystickL()->theme(), theme);
  EXPECT_EQ(game().arena().joystickR()->theme(), theme);
  ASSERT_EQ(openAlerts().size(), 1u);  // the first-play help
  EXPECT_EQ(openAlerts()[0]->theme(), theme);
  EXPECT_EQ(openAlerts()[0]->buttons()[0]->theme(), theme);
  pressOK();
  game().pauseWorld(true);
  EXPECT_EQ(screen<Playing>().pauseDialog()->theme(), theme);
}

TEST_F(GameFlow, ThePauseDialogsContinueResumesTheGameInFrench) {
  worlds(0, 100);
  boot("fr");
  launch("Duzevivaz");
  frames(1);
  pressOK();
  game().pauseWorld(true);
  // A paused world must not advance at all, so the two times are compared exactly, without a
  // tolerance.
  double before = game().play()->world().totalTime();
  seconds(1);
  EXPECT_EQ(game().play()->world().totalTime(), before);
  screen<Playing>().pauseDialog()->press("Continuer");
  seconds(1);
  EXPECT_FALSE(game().play()->paused());
  EXPECT_GT(game().play()->world().totalTime(), before);
}

TEST_F(GameFlow, TheFirstPlayHelpPausesUntilOKAndStopsOnceAHighscoreIsStored) {
  worlds(400, 1);
  boot();
  launch("Duzevivaz");
  frames(1);
  ASSERT_EQ(openAlerts().size(), 1u);
  EXPECT_EQ(openAlerts()[0]->message(), game().lang().getLang("Duzevivaz-help"));
  EXPECT_TRUE(game().play()->paused());
  // The world lasts 1 s, so a game that is still there after 2 s shows that its clock stood still
  // behind the help.
  seconds(2);
  ASSERT_NE(game().play(), nullptr);
  pressOK();
  frames(1);
  EXPECT_FALSE(game().play()->paused());
  playOut();
  screen<Debrief>().backButton()->trigger();
  frames(1);
  // The 400 points are a stored highscore by now, so the same mode starts without help.
  launch("Duzevivaz");
  frames(1);
  EXPECT_TRUE(openAlerts().empty());
  EXPECT_FALSE(game().play()->paused());
}

TEST_F(GameFlow, EndOfGameAchievementsFollowTheScoreAndTheKillCounters) {
  struct Case {
    int points;
    long long statys;
    std::vector<std::string> unlocks;
  };
  const std::string m = "achievement-crescendo-";
  // The cases sit on both sides of the limits. A score counts from the limit on, so 999 misses and
  // 1000 unlocks, while 10000 statys are not enough and 10001 are. The lists are compared in
  // order, so the sequence of the unlocks matters too.
  for (const Case& c : {Case{999, 10000, {m + "played"}},
                        Case{1000, 10001, {m + "played", m + "1000", "achievement-kills-statys"}},
                        Case{10000, 0, {m + "played", m + "1000", m + "10000"}},
                        Case{49999, 0, {m + "played", m + "1000", m + "10000"}},
                        Case{50000, 0, {m + "played", m + "1000", m + "10000", m + "50000"}}}) {
    worlds(c.points, 1);
    fresh();
    boot();
    game().keeper().setGlobalVar("score-crescendo", 5);  // no help message
    // The target that worlds() places is of another kind, so killing it does not tip 10000 over to
    // 10001.
    game().keeper().setGlobalVar("statys", c.statys);
    services->calls.clear();
    launch("Duzevivaz");
    playOut();
    std::vector<std::string> unlocked;
    // Seven is the length of the prefix, its space included, which leaves the bare id.
    for (auto& call : services->only("unlock ")) unlocked.push_back(call.substr(7));
    EXPECT_EQ(unlocked, c.unlocks) << c.points << " points";
    EXPECT_EQ(services->only("submit"),
              std::vector<std::string>{"submit leaderboard-crescendo " + std::to_string(c.points)});
  }
}

TEST_F(GameFlow, SignInSubmitsTheStoredHighscoresAndUnlocksByThem) {
  {
    // A record with highscores of 12,000 and 0, as a previous run left it.
    worlds(0, 1);
    boot();
    game().keeper().setGlobalVar("score-crescendo", 12000);
    game().keeper().save(false);
  }
  // A restart on the same storage, with new services whose call list starts empty. They queue
  // their answers until a later update(), hence the extra frames.
  boot();
  frames(2);
  EXPECT_TRUE(game().hub().gameServicesEnabled());
  EXPECT_EQ(services->only("submit"),
            (std::vector<std::string>{"submit leaderboard-crescendo 12000",
                                      "submit leaderboard-vovevazaruv 0"}));
  // 12000 passes the limits of 1000 and 10000 but not 50000. The other mode's 0 is submitted all
  // the same, yet unlocks nothing.
  EXPECT_EQ(services->only("unlock"),
            (std::vector<std::string>{"unlock achievement-crescendo-1000",
                                      "unlock achievement-crescendo-10000"}));
  EXPECT_EQ(game().keeper().getGlobalVar("activePlayerName"), "Zoë");
}

TEST_F(GameFlow, AFailedSignInHidesTheLeaderboardButtonsAndEachReturnAsksAgain) {
  // Set before boot(), because the services take the flag over when they are made.
  signInSucceeds = false;
  worlds(0, 1);
  boot();
  frames(2);
  EXPECT_FALSE(game().hub().gameServicesEnabled());
  EXPECT_EQ(screen<Welcome>().leaderboardButton("Duzevivaz"), nullptr);
  // Start-up has already asked, so only the difference counts. The game ends without a point and
  // goes straight back to Welcome, which must ask exactly once more.
  std::size_t asked = services->only("signIn").size();
  game().keeper().setGlobalVar("score-crescendo", 5);
  launch("Duzevivaz");
  playOut();
  EXPECT_EQ(services->only("signIn").size(), asked + 1);
}

TEST_F(GameFlow, TheStoredPageOpensWhenLoadingEnds) {
  worlds(0, 1);
  boot();
  // Page 2 is the options page, so the stored page need not belong to a mode.
  game().keeper().setGlobalVar("welcome-index", 2);
  game().keeper().save(false);
  boot();
  EXPECT_EQ(screen<Welcome>().index(), 2);
}

TEST_F(GameFlow, AStoredPageThatIsNotThereOpensTheNearestPageThatIs) {
  // Two modes and the options page: pages 0 to 2.
  struct Case {
    nlohmann::json stored;
    int page;
  };
  // Numbers past the end give page 2, negative ones page 0, and 1.7 loses its fraction to become
  // 1. Values that are not numbers give 0, even the text "2". 1e300 fits no built-in integer type,
  // so a plain conversion could not be relied on to give the last page.
  for (const Case& c : {Case{7, 2}, Case{999, 2}, Case{-1, 0}, Case{-999999999999LL, 0},
                        Case{1.7, 1}, Case{1e300, 2}, Case{"2", 0}, Case{nullptr, 0}}) {
    SCOPED_TRACE(c.stored.dump());
    worlds(0, 1);
    boot();
    game().keeper().setGlobalVar("welcome-index", c.stored);
    game().keeper().save(false);
    boot();
    EXPECT_EQ(screen<Welcome>().index(), c.page);
    // A game quit from there comes back to the same page.
    launch("Duzevivaz", screen<Welcome>().index());
    playOut();
    EXPECT_GE(screen<Welcome>().index(), 0);
    EXPECT_LE(screen<Welcome>().index(), 2);
  }
}

TEST_F(GameFlow, AnErrorInsideAWorldUpdateIsLoggedAndTheNextFrameRunsIt) {
  // The first step's hook throws, as a fault inside the step would.
  auto updates = std::make_shared<int>(0);
  // The counter is shared so that copies of the hook count together; only the first call throws.
  beforeWorldUpdate = [updates](Game&, zandrel::ombrisk::Play&, world::Input&) {
    if (++*updates == 1) throw std::runtime_error("the world broke");
  };
  boot();
  game().keeper().setGlobalVar("score-crescendo", 5);
  std::vector<std::string> lines;
  auto previous = platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  launch("Duzevivaz");
  frames(3);
  // Put back before the first ASSERT, which could otherwise leave the test with a sink that still
  // writes into the local lines.
  platform::setLogSink(previous);
  // Three frames must bring at least three calls, so the throwing step has not stopped the ones
  // after it.
  EXPECT_GE(*updates, 3);
  ASSERT_NE(std::find(lines.begin(), lines.end(), "the world broke"), lines.end());
  auto at = std::find(lines.begin(), lines.end(), "the world broke");
  ASSERT_NE(at + 1, lines.end());
  EXPECT_NE((at + 1)->find("at "), std::string::npos);  // the stack trace follows the message
  EXPECT_NE(game().play(), nullptr);
}

TEST_F(GameFlow, ThePadsRumbleOnlyWhileTheSoundsAreOn) {
  for (bool sounds : {true, false}) {
    worlds(0, 100);
    // A bomb under the ship at the first step: its blast shakes the pads.
    beforeWorldUpdate = [](Game&, zandrel::ombrisk::Play& play, world::Input& input) {
      // The time is still 0 just before the first step and above 0 later, so a single bomb is
      // laid. This hook replaces the one from worlds(), but the world settings made there stay in
      // use.
      if (input.paused || play.world().totalTime() > 0) return;
      play.world().addBomb(play.world().ship().x, play.world().ship().y);
    };
    boot();
    // A stored score keeps the help away, which would pause the world and let the three frames
    // pass without a blast.
    game().keeper().setGlobalVar("score-crescendo", 5);
    game().keeper().setGlobalVar("sounds", sounds);
    // Both passes share the fixture's one App, whose count carries over, so only the difference is
    // compared.
    const int before = app.rumblesAsked();
    launch("Duzevivaz");
    frames(3);
    ASSERT_EQ(game().play()->world().bombs().size(), 1u);
    EXPECT_TRUE(game().play()->world().bombs().exploded(0));
    EXPECT_EQ(app.rumblesAsked(), before + (sounds ? 1 : 0)) << "sounds " << sounds;
    game().play()->quit();
    frames(1);
  }
  // No pad is plugged in: nothing shakes, and nothing fails.
  EXPECT_EQ(app.rumble(0.5f, 100), 0);
}

}  // namespace

TEST_F(GameFlow, CountersAndTotalsAtTheirLargestStayThere) {
  worlds(500, 1);
  boot();
  constexpr long long largest = std::numeric_limits<long long>::max();
  game().keeper().setGlobalVar("score-crescendo", 5);
  // Three ways to reach the top: statys sits exactly on the largest long long, deaths starts above
  // it as an unsigned value, and totalPoints is a floating-point number far beyond it. Adding one,
  // or the game's 500 points, must not wrap round to a negative number.
  game().keeper().setGlobalVar("statys", largest);
  game().keeper().setGlobalVar("deaths", std::numeric_limits<unsigned long long>::max());
  game().keeper().setGlobalVar("totalPoints", 1e300);
  game().keeper().record().increment("statys");
  game().keeper().record().increment("deaths");
  launch("Duzevivaz");
  playOut();
  nlohmann::json saved = savedRecord();
  // All three end as 9223372036854775807 in the file, so the values that started above it are
  // brought down to it.
  EXPECT_EQ(saved["statys"], largest);
  EXPECT_EQ(saved["deaths"], largest);
  EXPECT_EQ(saved["totalPoints"], largest);
}
