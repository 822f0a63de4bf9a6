#pragma once

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/bot/CrowdCpu.hpp"
#include "game/replay/Recording.hpp"
#include "game/replay/Tally.hpp"
#include "platform/Signal.hpp"
#include "world/Input.hpp"

namespace platform {
class App;
}
namespace zandrel::ombrisk {
class Ombrisk;
struct GameContext;
class Play;
}  // namespace zandrel::ombrisk

namespace zandrel::ombrisk::replay {

// Plays a recording back through the whole game: it launches the recorded mode with the
// recorded seed, hands the app the recorded frame steps, the world the recorded sticks and
// pauses, and sends the app to the background where the recording was. Then it compares
// what the game came to with what the recording says.
//
//   Replayer replayer(recording, app, host, screenshot, {headless, shotsDir});
//   replayer.attach(context);           // before the game root exists
//   app.run([&](double s) { replayer.beforeHostFrame(); host.onNativeFrame(s);
//   replayer.afterFrame(); ... });
class Replayer {
 public:
  struct Options {
    bool headless = false;  // as fast as possible; in a window, at the recording's own pace
    std::string shotsDir;   // empty: no screenshots
    // The recorded frames up to this much game time are played without drawing or pacing; the
    // rest is drawn (headless too) and, in a window, paced. Drawing never changes the game.
    double seekSeconds = 0;
  };
  using Screenshot = std::function<std::string(const std::string& path)>;

  Replayer(Recording recording, platform::App& app, Ombrisk& host, Screenshot screenshot,
           Options options);
  ~Replayer();

  void attach(GameContext& context);
  void beforeHostFrame();
  void afterFrame();

  bool finished() const { return _state == State::Finished; }
  // The replayed results equal the recorded ones.
  bool matches() const { return _replayed && *_replayed == _recording.results; }
  // A fault that stopped the replay (a mode this build does not have), or "".
  const std::string& error() const { return _error; }
  nlohmann::json report(double wallSeconds) const;
  const std::optional<Results>& replayed() const { return _replayed; }

 private:
  enum class State { Waiting, Playing, Ending, Finished };
  double frameClock(double seconds);
  void launch();
  void applyFrame(Play& play, world::Input& input);
  void gameOver(Play& play, int score);
  void takeShot(const std::string& reason);
  void endSeek();
  void noteCrowd(std::size_t enemies);

  Recording _recording;
  platform::App& _app;
  Ombrisk& _host;
  Screenshot _screenshot;
  Options _options;
  State _state = State::Waiting;
  std::size_t _next = 0;           // the recorded frame this native frame plays
  bool _stepTaken = false;         // the frame clock handed out frame `_next`
  Play* _play = nullptr;           // the game being played; gone once it is over
  platform::Connection _gameOver;  // to the world being played
  Tally _tally;
  bot::CrowdCpu _cpu;  // the main thread's time per frame while the game plays
  std::optional<Results> _replayed;
  bool _endedEarly = false;  // the replayed game ended before its recording did
  bool _ranOver = false;     // the recording ended, the replayed game had not
  std::string _error;
  double _played = 0;                 // recorded seconds handed out so far
  std::size_t _peakEnemies = 0;       // the largest crowd so far, first reached after
  double _peakSeconds = 0;            // this many recorded seconds
  std::vector<double> _crowdFirstAt;  // the recorded seconds when the crowd first reached k * 1000
  double _nextShotAt = 30;
  int _shotCount = 0;
  int _waitFrames = 0;
  bool _seeking = false;                             // playing the frames before `seekSeconds`
  std::chrono::steady_clock::time_point _paceStart;  // moved back by a seek's game time
  std::chrono::steady_clock::time_point _launchedAt;
  std::chrono::steady_clock::time_point _endedAt;
};

}  // namespace zandrel::ombrisk::replay
