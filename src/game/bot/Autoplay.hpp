#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "game/bot/CrowdCpu.hpp"
#include "platform/Signal.hpp"

namespace zandrel::ombrisk {
class Play;
}
namespace world {
class World;
}
namespace ui {
class Alert;
}

namespace zandrel::ombrisk {
class Ombrisk;
}

namespace zandrel::ombrisk::bot {

// A player built into the game. It plays through the same sticks and buttons a person uses: on
// the Welcome screen it presses the launch button of its mode, closes alerts with "OK", plays
// (steers away from dangers, aims at the nearest killable enemy, goes for bombs and pickups),
// leaves the Debrief with its button, and starts again until its games or its time are over.
class Autoplay {
 public:
  struct Options {
    std::string modeName;  // the catalogue names of the modes to play, comma-separated, in turn
    int games = 1;
    double seconds = 0;    // simulated seconds; 0: no limit
    std::string shotsDir;  // empty: no screenshots
    // Soak runs: back-key presses, quits and trips to the background at random moments.
    bool chaos = false;
    // The main thread's CPU time is measured in one frame of this many (every frame: 1).
    int cpuSampleEvery = 1;
  };
  // What the bot does to the app from outside, as the system would.
  struct Hooks {
    std::function<void()> backKey;
    std::function<void()> background;
    std::function<void()> foreground;
  };
  // Saves a PNG of the current frame; returns an error text or "".
  using Screenshot = std::function<std::string(const std::string& path)>;

  // The host is borrowed and outlives the bot; the bot plays the game it runs.
  Autoplay(Options options, Ombrisk& host, Screenshot screenshot, Hooks hooks = {});

  // Called after every native frame with its simulated step and the wall time it took.
  void afterFrame(double seconds, double frameMilliseconds);
  // The run is over: the program may exit.
  bool finished() const { return _finished; }
  // An error that stops the run (unknown mode, ...), or "".
  const std::string& error() const { return _error; }

  // The report: one object per game and the figures of the run.
  nlohmann::json report(double wallSeconds) const;

 private:
  struct GameResult {
    std::string mode;
    int score = 0;
    double totalTime = 0;
    int highestLevel = 0;
    int deaths = 0;
    std::map<std::string, long long> kills;
  };

  void onWelcome();
  void onPlaying(Play& play);
  void onDebrief();
  void beginGame(Play& play);
  void endGame(Play& play, int score);
  void steer(const world::World& world);
  void takeShot(const std::string& reason);
  void answerAlert(ui::Alert& alert);
  void makeTrouble();
  const std::string& modeToPlay() const;

  Ombrisk& _host;
  Options _options;
  Screenshot _screenshot;
  Hooks _hooks;
  std::vector<std::string> _modes;
  double _awayFor = 0;     // seconds left in the background
  bool _quitNext = false;  // the next pause dialog is answered with a quit
  long long _chaosEvents = 0;
  bool _finished = false;
  std::string _error;

  long long _frames = 0;
  double _simulated = 0;
  double _screenSeconds = 0;  // time spent on the current screen
  double _nextShotAt = 30;    // of play, for the periodic screenshot
  std::string _screenID;
  int _shotCount = 0;

  Play* _play = nullptr;           // the game being played; it is gone once it is over
  platform::Connection _gameOver;  // to that game's end
  bool _wasDown = false;
  GameResult _current;
  std::map<std::string, long long> _countersAtStart;
  std::vector<GameResult> _results;

  std::size_t _maxEnemies = 0;
  std::size_t _maxShots = 0;
  std::size_t _maxEnemiesAtDeath = 0;  // enemies in the world when the ship died
  // Samples of the times, at most a fixed number each (a uniform sample of a long run), so that a
  // soak of many hours measures itself in constant memory.
  struct Samples {
    std::vector<double> values;
    long long seen = 0;
    double max = 0;  // over every value seen, sampled or not
  };
  static nlohmann::json timesOf(const Samples& samples);
  void sample(Samples& samples, double value);
  Samples _updateMs;
  Samples _frameMs;
  CrowdCpu _cpu;
  double _dodgeTurn = 1;
  // The bot's own dice (the game's random source stays the game's): a person's aim wavers and
  // their eyes are not on every enemy at once.
  std::mt19937 _dice{20261222};
  // Which frame times are kept for the report: apart from the dice, so that how many frames the
  // loading took cannot change how the bot plays.
  std::mt19937 _sampling{20261223};
  int _thinkIn = 0;
  double _lapse = 0;  // seconds left in which the bot's eyes are off the dangers
};

}  // namespace zandrel::ombrisk::bot
