#pragma once

#include "platform/Signal.hpp"

namespace engine {
class AssetManager;
class Juggler;
class Stage;
}  // namespace engine
namespace ui {
class ScreenNavigator;
}

namespace zandrel::ombrisk {

class Arena;
class Catalogue;
class Dialogs;
class MusicDirector;
class RecordKeeper;
class ServicesHub;
class WorldScores;
struct GameContext;

// How the game goes from screen to screen: loading, the menu, a game with its first-play help
// and its pause dialog, the debrief, the leaderboards, and the menus driven from keys and pads.
class ScreenFlow {
 public:
  // What the flow moves between and tells; all borrowed, and all outlive the flow.
  struct Parts {
    ui::ScreenNavigator& navigator;
    const Catalogue& catalogue;
    RecordKeeper& keeper;
    Arena& arena;
    ServicesHub& hub;
    WorldScores& worldScores;
    MusicDirector& music;
    Dialogs& dialogs;
    engine::Stage& alertStage;  // where the alerts open
    engine::AssetManager& assets;
    engine::Juggler& juggler;
  };
  // The context gives the worlds of tests and benchmarks; it outlives the flow.
  ScreenFlow(Parts parts, const GameContext& context);

  // The loading bar; once everything has loaded, the menu shows (once).
  void loadingProgress(double ratio);
  // In a browser, the packs that came since the last frame are loaded, and a game asked for
  // before its pictures had come starts once they are in.
  void loadArrivedAssets();

  // What the screens ask: play the mode chosen on Welcome, show its leaderboard, go back to
  // the menu from the debrief.
  void launch();
  void leaderboard();
  void returnToWelcome();

  // Whether the game in play is paused, and pausing it (which opens the pause dialog while the
  // Playing screen is active, and closes it when resuming).
  bool worldPaused() const;
  void pauseWorld(bool paused);

  // Menus without a pointer (keyboard, gamepad): confirm presses the screen's main button (an
  // open alert's first button, the page's launch button, the debrief's button); left and right
  // turn the Welcome screen's pages. Returns whether the key did something.
  enum class MenuKey { Confirm, Left, Right };
  bool menuKey(MenuKey key);

  // The catalogue's index of the mode played last (or whose leaderboard was shown), or -1.
  int modeID() const { return _modeID; }

 private:
  // Starts the game of the mode at `index` in the catalogue, from the Welcome page `page`.
  void startMode(int index, int page);
  void showHelpIfDue();
  void gameOver(int score);
  // A finished game goes into the record and the services, then leaves the arena.
  void exitWorld();
  // The stored Welcome page, within the pages there are: the modes, then the options page.
  int storedWelcomeIndex() const;

  Parts _parts;
  const GameContext& _context;
  int _modeID = -1;
  bool _welcomeShown = false;
  // In a browser: whether the game's pictures and sounds have come and are loaded, and the mode
  // and Welcome page of a game asked for before (-1: none waits).
  bool _playAssetsLoaded = false;
  int _launchWaiting = -1, _launchWaitingPage = 0;
  platform::Connection _gameOver;
};

}  // namespace zandrel::ombrisk
