/*
 * Moves the player between the loading, welcome, playing and debrief screens, and keeps music,
 * record and services in step. A launch checks the chosen mode and then starts it; the arena's
 * game-over signal brings control back, leading to the debrief for a score or to the welcome
 * screen for 0. _modeID carries the mode from the launch to the steps at the game's end.
 * arena.play() is null while no game runs, which several methods use to ignore calls that come at
 * the wrong time.
 */
#include "game/ScreenFlow.hpp"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/AssetManager.hpp"
#include "game/Arena.hpp"
#include "game/Catalogue.hpp"
#include "game/Dialogs.hpp"
#include "game/Game.hpp"
#include "game/MusicDirector.hpp"
#include "game/Play.hpp"
#include "game/RecordKeeper.hpp"
#include "game/ServicesHub.hpp"
#include "game/WorldScores.hpp"
#include "game/screens/Debrief.hpp"
#include "game/screens/Loading.hpp"
#include "game/screens/Playing.hpp"
#include "game/screens/Welcome.hpp"
#include "game/services/GameServices.hpp"
#include "platform/Log.hpp"
#include "platform/Web.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
#include "ui/ScreenNavigator.hpp"

namespace zandrel::ombrisk {

ScreenFlow::ScreenFlow(Parts parts, const GameContext& context) : _parts(parts), _context(context) {
  // The handler captures this, so it must not be called once this object is gone.
  _gameOver = _parts.arena.onGameOver().connect([this](int score) { gameOver(score); });
}

void ScreenFlow::loadingProgress(double ratio) {
  if (_parts.navigator.activeScreenID() == screens::Loading::ID) {
    static_cast<screens::Loading*>(_parts.navigator.activeScreen())->setProgress(ratio);
  }
  // The flag lets the first welcome happen once, even if a ratio of 1 is reported again.
  if (ratio < 1 || _welcomeShown) return;
  _welcomeShown = true;
  returnToWelcome();
  _parts.music.startMenuMusic();
  _parts.dialogs.menuShown();
  int index = storedWelcomeIndex();
  if (index != 0) {
    if (auto* welcome = dynamic_cast<screens::Welcome*>(_parts.navigator.activeScreen()))
      welcome->setIndex(index);
  }
}

#ifdef __EMSCRIPTEN__
// Takes one step per call, so it has to be called repeatedly. It first loads the folders that have
// arrived; a later call that finds none left notes whether the play pack is in, and then starts a
// launch that was waiting for it.
void ScreenFlow::loadArrivedAssets() {
  if (!_welcomeShown || _parts.assets.loading()) return;
  // Read before the folders are taken: the pack's folders are handed over as it is unpacked.
  const bool playCame = platform::web::packArrived("play");
  std::vector<std::string> folders = platform::web::takeArrivedFolders();
  if (!folders.empty()) {
    for (const std::string& folder : folders) _parts.assets.enqueue(folder);
    _parts.assets.loadQueue(_parts.juggler, [](double) {});
    return;
  }
  // Reached only when nothing is loading and no folder was left to take, so a pack that had come
  // before the folders were asked for is loaded by now.
  _playAssetsLoaded = playCame;
  // A negative index means that no launch is waiting.
  if (_launchWaiting < 0) return;
  if (!_playAssetsLoaded) {
    if (auto* loading = dynamic_cast<screens::Loading*>(_parts.navigator.activeScreen()))
      loading->setProgress(platform::web::packProgress("play"));
    return;
  }
  // The waiting launch is cleared before it starts, so it runs once, and it is dropped if the
  // loading screen is no longer showing.
  const int index = std::exchange(_launchWaiting, -1);
  if (_parts.navigator.activeScreenID() == screens::Loading::ID)
    startMode(index, _launchWaitingPage);
}
#endif

bool ScreenFlow::worldPaused() const {
  return _parts.arena.paused();
}

void ScreenFlow::pauseWorld(bool paused) {
  if (!_parts.arena.play()) return;
  // The game itself is paused whichever screen is showing; only the pause display needs the
  // playing screen.
  _parts.arena.play()->setPaused(paused);
  if (_parts.navigator.activeScreenID() != screens::Playing::ID) return;
  auto* playing = static_cast<screens::Playing*>(_parts.navigator.activeScreen());
  if (paused) {
    playing->showPause();
  } else {
    playing->hidePause();
  }
}

void ScreenFlow::showHelpIfDue() {
  const ModeEntry& entry = _parts.catalogue.at(_modeID);
  // The 0 that start-up stores for a new mode does not count as set, so the help returns at each
  // start until a highscore is kept.
  if (Record::isSet(_parts.keeper.getGlobalVar("score-" + entry.qualifiedName)) ||
      entry.help.empty())
    return;
  // The play is used without a test, so this method must run after the arena has started.
  _parts.arena.play()->setPaused(true);
  _parts.dialogs.alert(entry.help, [this] {
    // Looked up again, because the game may have ended while the alert was open.
    if (Play* play = _parts.arena.play()) play->setPaused(false);
  });
}

void ScreenFlow::launch() {
  auto* welcome = dynamic_cast<screens::Welcome*>(_parts.navigator.activeScreen());
  if (!welcome || _parts.arena.play()) return;
  int index = _parts.catalogue.indexOf(welcome->chosenLevel());
  if (index < 0) {
    platform::log("no mode named " + welcome->chosenLevel());
    return;
  }
#ifdef __EMSCRIPTEN__
  if (!_playAssetsLoaded) {
    // The game's pictures are still on their way: the loading bar shows them coming, and the
    // game starts when they are in.
    _launchWaiting = index;
    // The page is kept now because the welcome screen is no longer the active one when startMode
    // stores it.
    _launchWaitingPage = welcome->index();
    static_cast<screens::Loading*>(_parts.navigator.showScreen(screens::Loading::ID))
        ->setProgress(platform::web::packProgress("play"));
    return;
  }
#endif
  startMode(index, welcome->index());
}

void ScreenFlow::startMode(int index, int page) {
  _parts.music.stopMenuMusic();
  _parts.keeper.setGlobalVar("welcome-index", page);
  // Set before showHelpIfDue, which finds the mode's entry through it.
  _modeID = index;
  // The playing screen must be active before the arena starts: a new Play sets up its read-outs
  // only if it finds them on the active screen.
  _parts.navigator.showScreen(screens::Playing::ID);
  const ModeEntry& entry = _parts.catalogue.at(index);
  _parts.arena.start(entry,
                     _context.worldFactory ? _context.worldFactory(entry) : entry.classReference());
  showHelpIfDue();
  // Counted in memory only; the save at the game's end writes it, after a quit as well.
  _parts.keeper.record().increment("modes");
  _parts.hub.report(_parts.catalogue.at(index).name);
}

void ScreenFlow::leaderboard() {
  auto* welcome = dynamic_cast<screens::Welcome*>(_parts.navigator.activeScreen());
  if (!welcome) return;
  // Stored before the mode is looked up, so the page is remembered even when it has no mode.
  _parts.keeper.setGlobalVar("welcome-index", welcome->index());
  int index = _parts.catalogue.indexOf(welcome->chosenLevel());
  if (index < 0) return;
  _modeID = index;
  _parts.hub.gameServices().showLeaderboard(_parts.catalogue.at(index).leaderbordId);
  // Beside the local board, the world's, when one is set.
  _parts.worldScores.offerPage(_parts.catalogue.at(index).name);
}

void ScreenFlow::returnToWelcome() {
  _parts.hub.signInAgain();
  _parts.music.startMenuMusic();
  auto* welcome = static_cast<screens::Welcome*>(_parts.navigator.showScreen(screens::Welcome::ID));
  welcome->setIndex(storedWelcomeIndex());
}

// The catalogue's size itself is allowed, one past the last mode: with 5 modes a stored 9 gives 5
// and -2 gives 0.
int ScreenFlow::storedWelcomeIndex() const {
  // A record from another catalogue, or edited by hand, may name a page that is not there.
  return int(std::clamp<long long>(_parts.keeper.counter("welcome-index"), 0,
                                   (long long)_parts.catalogue.size()));
}

void ScreenFlow::gameOver(int score) {
  if (!_parts.arena.play()) return;
  _parts.music.startMenuMusic();
  // Quitting sends 0, and a game that ends without points does the same: no debrief, and neither
  // totals nor highscore change.
  if (score != 0) {
    const ModeEntry& entry = _parts.catalogue.at(_modeID);
    // The old total and the best score are read before exitWorld, which adds this game to the
    // record and ends the play; afterwards they would already include it.
    long long oldTotal = _parts.keeper.counter("totalPoints");
    int worldScore = _parts.arena.play()->world().score();
    // Where no highscore is kept, the largest int is passed as the best, which no score can
    // exceed.
    long long best =
        entry.storeHighscore ? _parts.keeper.counter("score-" + entry.qualifiedName) : 2147483647;
    exitWorld();
    auto* debrief =
        static_cast<screens::Debrief*>(_parts.navigator.showScreen(screens::Debrief::ID));
    // Counters are wider than int, so they are held at its ends: a total of 3000000000 is shown as
    // 2147483647.
    debrief->showScore(_modeID, int(std::clamp<long long>(oldTotal, INT_MIN, INT_MAX)), worldScore,
                       int(std::clamp<long long>(best, INT_MIN, INT_MAX)));
    return;
  }
  // Saved even without a result, since the launch changed the stored page and the count of modes.
  _parts.keeper.save();
  _parts.arena.end();
  returnToWelcome();
}

void ScreenFlow::exitWorld() {
  if (!_parts.arena.play()) return;
  const ModeEntry& entry = _parts.catalogue.at(_modeID);
  // Score and time must be taken from the world before arena.end, which drops the play.
  int score = _parts.arena.play()->world().score();
  _parts.hub.gameEnded(entry, score);
  _parts.keeper.addGame(entry, score, _parts.arena.play()->world().totalTime());
  _parts.arena.end();
}

bool ScreenFlow::menuKey(MenuKey key) {
  std::vector<ui::Alert*> alerts = ui::Alert::openAlerts(_parts.alertStage);
  if (!alerts.empty()) {
    // An open alert takes precedence: other keys are refused here, so they cannot turn pages
    // behind it, and Confirm presses the first button of the last alert in the list.
    if (key != MenuKey::Confirm) return false;
    std::vector<std::string> labels = alerts.back()->buttonLabels();
    return !labels.empty() && alerts.back()->press(labels.front());
  }
  if (_parts.arena.play()) return false;  // in play the arrows steer the ship
  if (auto* welcome = dynamic_cast<screens::Welcome*>(_parts.navigator.activeScreen())) {
    if (key == MenuKey::Left) welcome->previousPage();
    if (key == MenuKey::Right) welcome->nextPage();
    if (key == MenuKey::Confirm) {
      // The welcome index may be one past the last mode, where there is nothing to launch.
      if (welcome->index() < 0 || welcome->index() >= _parts.catalogue.size()) return false;
      ui::Button* launch = welcome->launchButton(_parts.catalogue.at(welcome->index()).name);
      if (!launch) return false;
      launch->trigger();
    }
    return true;
  }
  if (auto* debrief = dynamic_cast<screens::Debrief*>(_parts.navigator.activeScreen())) {
    if (key != MenuKey::Confirm || !debrief->backButton()) return false;
    debrief->backButton()->trigger();
    return true;
  }
  return false;
}

}  // namespace zandrel::ombrisk
