/*
 * Drives the app through a recorded game, one recorded frame per native frame, and tallies the
 * outcome. In each native frame `frameClock` hands out the step, `beforeHostFrame` sets background
 * state and pace, the world hook calls `applyFrame`, and `afterFrame` moves on to the next
 * recorded frame. `_next` and `_stepTaken` tie these together: they all act on the same frame
 * because the index moves only at the end. The state goes from Waiting through Playing and Ending
 * to Finished, or straight to Finished when the game cannot be launched.
 */
#include "game/replay/Replayer.hpp"

#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/Engine.hpp"
#include "game/Game.hpp"
#include "game/Ombrisk.hpp"
#include "game/Play.hpp"
#include "game/ScreenshotNames.hpp"
#include "game/screens/Welcome.hpp"
#include "platform/App.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
#include "ui/ScreenNavigator.hpp"

namespace zandrel::ombrisk::replay {

namespace {
// The step for headless frames that have no recorded one, such as those spent loading. At this
// step the 7200 frames of `longestWait` come to 120 seconds.
constexpr double fixedStep = 1.0 / 60.0;
// Loading that never reaches the menu is a broken install, not a replay that runs forever.
constexpr int longestWait = 60 * 120;
// A window shows the end of the game for a moment before it closes.
constexpr double lingerSeconds = 2.5;

nlohmann::json toJson(const Results& r) {
  return {{"score", r.score},
          {"time", r.totalTime},
          {"deaths", r.deaths},
          {"kills", r.kills},
          {"quit", r.quit}};
}
}  // namespace

Replayer::Replayer(Recording recording, platform::App& app, Ombrisk& host, Screenshot screenshot,
                   Options options)
    : _recording(std::move(recording)),
      _app(app),
      _host(host),
      _screenshot(std::move(screenshot)),
      _options(std::move(options)) {
  // The clock holds `this`, so the replayer must stay at one address while it is installed; the
  // destructor takes it out again.
  _app.setFrameClock([this](double seconds) { return frameClock(seconds); });
}

Replayer::~Replayer() {
  _app.setFrameClock(nullptr);
}

// Must run before the game reads the seed or starts a world. The hooks hold `this`, so the
// replayer has to outlive the games that call them.
void Replayer::attach(GameContext& context) {
  context.firstSeed = _recording.seed;
  context.offline = true;
  context.worldStarted = [this](Game& game, Play& play) {
    // The world starts while `launch` is still inside the button's trigger, so the state is
    // Waiting here. Only the first such world is taken; a later one would otherwise replace the
    // game being compared.
    if (_state != State::Waiting || _play) return;
    _play = &play;
    _tally.start(game);
    _gameOver = play.onGameOver().connect([this, &play](int score) { gameOver(play, score); });
  };
  context.beforeWorldUpdate = [this](Game&, Play& play, world::Input& input) {
    applyFrame(play, input);
  };
}

// Sets `_stepTaken` so that the rest of the native frame knows whether a recorded frame is in
// play. `_played` already includes the step being returned. Once the recorded frames run out, time
// goes on with the fixed step or the app's own.
double Replayer::frameClock(double seconds) {
  _stepTaken = false;
  if (_state == State::Playing && _next < _recording.frames.size()) {
    _stepTaken = true;
    _played += _recording.frames[_next].seconds;
    return _recording.frames[_next].seconds;
  }
  return _options.headless ? fixedStep : seconds;
}

void Replayer::beforeHostFrame() {
  if (_state != State::Playing || !_stepTaken) return;
  // The app went to the background where the recording did, and only there: a window's own
  // focus changes do not count while a recording plays.
  engine::Engine* engine = _host.engine();
  // `_stepTaken` guarantees that `_next` is in range, as the index has not moved since
  // `frameClock` checked it.
  bool idle = _recording.frames[_next].kind == Frame::Kind::Idle;
  if (engine && idle && engine->isStarted()) _host.shutdown();
  if (engine && !idle && !engine->isStarted()) _host.logon();
  if (!_options.headless && !_seeking) {
    // The due time is counted from one start point and not from the previous frame, so a late
    // frame is made up by shorter sleeps after it and the delays do not add up.
    auto due = _paceStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(_played));
    if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
  }
}

// Runs just before the world updates and replaces the live input. Another world, or a frame
// without a recorded step, keeps the input it came with.
void Replayer::applyFrame(Play& play, world::Input& input) {
  if (_state != State::Playing || &play != _play || !_stepTaken) return;
  const Frame& frame = _recording.frames[_next];
  Game* game = _host.game();
  if (!game) return;
  // Idle frames count as paused too, so the sticks are taken from Playing frames alone.
  bool paused = frame.kind != Frame::Kind::Playing;
  if (play.paused() != paused) game->pauseWorld(paused);
  input.paused = paused;
  if (!paused) {
    input.left = {stickValue(frame.leftX), stickValue(frame.leftY)};
    input.right = {stickValue(frame.rightX), stickValue(frame.rightY)};
  }
}

void Replayer::afterFrame() {
  Game* game = _host.game();
  switch (_state) {
    case State::Waiting:
      if (++_waitFrames > longestWait) {
        _error = "the game did not reach its menu";
        _state = State::Finished;
        return;
      }
      if (game && game->navigator().activeScreenID() == screens::Welcome::ID) launch();
      return;
    case State::Playing:
      // Frames without a recorded step must not move the index, or a recorded frame would be
      // skipped.
      if (_stepTaken) ++_next;
      _stepTaken = false;
      if (game && game->play()) noteCrowd(game->play()->world().enemies().size());
      if (_seeking) {
        if (_played >= _options.seekSeconds) endSeek();
      } else {
        // Frames of a seek are left out, since they run without drawing and would lower the
        // figures.
        _cpu.note(game && game->play() ? game->play()->world().enemies().size() : 0);
      }
      if (_play && _play->world().totalTime() >= _nextShotAt) {
        takeShot("play");
        _nextShotAt += 30;
      }
      if (_replayed) {
        // The index has already moved past the frame just played. Of 500 frames, a game over in
        // the last leaves `_next` at 500, which is not early; one at index 450 leaves 451, which
        // is.
        _endedEarly = _next < _recording.frames.size();
      } else if (_next >= _recording.frames.size() && _play) {
        // The result of a quit arrives through `gameOver`, which is why `_replayed` is tested
        // again below and not in an else.
        if (_recording.results.quit) {
          // The player left from the pause dialog here.
          _play->quit();
        } else {
          // A world that has not ended is tallied as quit, so it cannot match this recording,
          // whose `quit` is false.
          _ranOver = true;
          if (game) _replayed = _tally.finish(*game, *_play);
        }
      }
      if (_replayed) {
        // Drawing has to be back on before the last screenshot, even when the game ends inside the
        // seek.
        endSeek();
        takeShot("end");
        _state = State::Ending;
        _endedAt = std::chrono::steady_clock::now();
      }
      return;
    case State::Ending:
      if (_options.headless || _ranOver ||
          std::chrono::duration<double>(std::chrono::steady_clock::now() - _endedAt).count() >=
              lingerSeconds) {
        _state = State::Finished;
      }
      return;
    case State::Finished:
      return;
  }
}

// Needs a game that exists and shows its menu, which `afterFrame` has checked.
void Replayer::launch() {
  Game* game = _host.game();
  auto* welcome = dynamic_cast<screens::Welcome*>(game->navigator().activeScreen());
  ui::Button* button = welcome ? welcome->launchButton(_recording.mode) : nullptr;
  if (!button) {
    _error = "this game has no mode named \"" + _recording.mode + "\"";
    _state = State::Finished;
    return;
  }
  // The trigger must start the world before it returns: `worldStarted` sets `_play`, and a null
  // one right after counts as a failed launch.
  button->trigger();
  if (!_play) {
    _error = "the mode \"" + _recording.mode + "\" did not start";
    _state = State::Finished;
    return;
  }
  // The first-play help is not part of the game: the recording holds its pauses itself.
  for (ui::Alert* alert : ui::Alert::openAlerts(game->engineStage())) alert->press("OK");
  // Puts the app's clock where it stood before the first recorded frame, so that times read from
  // it during the game begin at the same value.
  _app.setNow(_recording.startMs);
  _state = State::Playing;
  _next = 0;
  _played = 0;
  _paceStart = _launchedAt = std::chrono::steady_clock::now();
  if (_options.seekSeconds > 0) {
    _seeking = true;
    _host.setDrawing(false);
    _app.setPresenting(false);
  }
  takeShot("start");
}

// The loop covers a crowd that passes several thousands in one frame: a jump from 900 to 2300
// stores the same time for 1000 and 2000, and 3000 is next.
void Replayer::noteCrowd(std::size_t enemies) {
  if (enemies > _peakEnemies) {
    _peakEnemies = enemies;
    _peakSeconds = _played;
  }
  while (enemies >= (_crowdFirstAt.size() + 1) * 1000) _crowdFirstAt.push_back(_played);
}

// Does nothing outside a seek, so it can be called both on reaching `seekSeconds` and at the
// game's end. After a seek of 60 seconds the start point lies 60 seconds back; without that, the
// next frame would sleep for a minute.
void Replayer::endSeek() {
  if (!_seeking) return;
  _seeking = false;
  _host.setDrawing(true);
  _app.setPresenting(true);
  // The pace picks up from here, as if the game had been played to this point in real time.
  _paceStart = std::chrono::steady_clock::now() -
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(_played));
}

// The first result stands. The signal's score is not used because the tally reads it from the
// world, and `_play` is cleared so that later frames no longer touch a finished game.
void Replayer::gameOver(Play& play, int) {
  if (&play != _play || _replayed) return;
  if (Game* game = _host.game()) _replayed = _tally.finish(*game, play);
  _play = nullptr;
}

void Replayer::takeShot(const std::string& reason) {
  if (_options.shotsDir.empty() || !_screenshot) return;
  // A failed shot does not stop the replay. The first error is kept, so a later one cannot hide
  // it.
  std::string error = _screenshot(numberedShot(_options.shotsDir, ++_shotCount, reason));
  if (!error.empty() && _error.empty()) _error = error;
}

nlohmann::json Replayer::report(double wallSeconds) const {
  double simulated = 0;
  // Sums the whole recording, including frames that were not played when the game ended early.
  // With 600 simulated seconds and 20 of play, the speed is 30.
  for (const Frame& f : _recording.frames) simulated += f.seconds;
  // The game's own part, from its launch to its end; the whole run also loads the assets.
  double playWall = _state == State::Ending || _state == State::Finished
                        ? std::chrono::duration<double>(_endedAt - _launchedAt).count()
                        : 0.0;
  nlohmann::json out = {{"mode", _recording.mode},
                        {"seed", _recording.seed},
                        {"frames", _recording.frames.size()},
                        {"recorded", toJson(_recording.results)},
                        {"replayed", _replayed ? toJson(*_replayed) : nlohmann::json(nullptr)},
                        {"match", matches()},
                        {"simulatedSeconds", simulated},
                        {"wallSeconds", wallSeconds},
                        {"playWallSeconds", playWall},
                        {"speed", playWall > 0 ? simulated / playWall : 0.0},
                        {"mainThreadCpuMsByCrowd", _cpu.report()}};
  // When the crowd was largest, and when it first reached each thousand: where to seek to see it.
  nlohmann::json reached = nlohmann::json::array();
  for (std::size_t k = 0; k < _crowdFirstAt.size(); ++k)
    reached.push_back({{"enemies", (k + 1) * 1000}, {"seconds", _crowdFirstAt[k]}});
  out["crowd"] = {{"peak", _peakEnemies}, {"peakSeconds", _peakSeconds}, {"reached", reached}};
  if (_endedEarly) out["note"] = "the replayed game ended before its recording did";
  if (_ranOver) out["note"] = "the recording ended before the replayed game did";
  return out;
}

}  // namespace zandrel::ombrisk::replay
