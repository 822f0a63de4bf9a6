/*
 * Builds the recording of a game frame by frame and stores it when the game ends. On each native
 * frame frameClock appends an idle frame, which sampleWorldFrame rewrites if the world updates
 * before the next one. The game's start and end arrive through the callbacks set in attach and
 * worldStarted, while _on and _play decide whether a call belongs to the recording under way.
 * gameOver closes the recording, and keep writes it.
 */
#include "game/replay/Recorder.hpp"

#include <utility>

#include "game/Game.hpp"
#include "game/Play.hpp"
#include "platform/App.hpp"
#include "platform/Log.hpp"
#include "platform/Timers.hpp"

namespace zandrel::ombrisk::replay {

Recorder::Recorder(platform::App& app, std::filesystem::path storageDir)
    : _app(app), _store(std::move(storageDir)) {
  _app.setFrameClock([this](double seconds) { return frameClock(seconds); });
}

Recorder::~Recorder() {
  // The clock callback points at this object and must not outlive it.
  _app.setFrameClock(nullptr);
}

void Recorder::attach(GameContext& context) {
  context.worldStarted = [this](Game& game, Play& play) { worldStarted(game, play); };
  context.beforeWorldUpdate = [this](Game&, Play& play, world::Input& input) {
    sampleWorldFrame(&play, input);
  };
}

// A window step of 0.016667 s is 167 ticks after rounding and comes back as 0.0167 s, the same
// value the frame stores.
double Recorder::frameClock(double seconds) {
  // A window's steps are real times: rounded, they are stored exactly. Headless steps are
  // already the same every frame.
  if (!_app.headless()) seconds = quantiseStep(seconds);
  _frameStartMs = _app.now();
  _frameSeconds = seconds;
  _inHostFrame = true;
  if (_on) _recording.frames.push_back({seconds, Frame::Kind::Idle});
  return seconds;
}

void Recorder::afterHostFrame() {
  _inHostFrame = false;
}

void Recorder::worldStarted(Game& game, Play& play) {
  int index = game.flow().modeID();
  begin(&play,
        index >= 0 && index < int(game.catalogue().modes().size())
            ? game.catalogue().modes()[std::size_t(index)].name
            : "",
        game.arena().gameSeed());
  _game = &game;
  _tally.start(game);
  _gameOver = play.onGameOver().connect([this, &play](int score) { gameOver(&play, score); });
}

void Recorder::begin(const Play* play, const std::string& mode, std::uint64_t seed) {
  _recording = Recording{};
  _recording.buildVersion = buildVersion();
  _recording.mode = mode;
  _recording.seed = seed;
  _recording.frames.reserve(60 * 60 * 10);
  if (_inHostFrame) {
    // Launched by an event of this frame: its world update comes in this frame.
    _recording.startMs = _frameStartMs;
    // The new list is empty although frameClock already ran for this frame; without this entry
    // sampleWorldFrame would have nothing to fill in.
    _recording.frames.push_back({_frameSeconds, Frame::Kind::Idle});
  } else {
    _recording.startMs = _app.now();
  }
  _play = play;
  _on = true;
}

void Recorder::sampleWorldFrame(const Play* play, world::Input& input) {
  if (!_on || play != _play || _recording.frames.empty()) return;
  Frame& frame = _recording.frames.back();
  if (input.paused) {
    frame.kind = Frame::Kind::Paused;
    return;
  }
  frame.kind = Frame::Kind::Playing;
  // A stick at 0.5 is 63.5 steps, kept as 64; a tiny nonzero tilt is kept as 1 or -1 rather than
  // lost.
  frame.leftX = quantiseStick(input.left.x);
  frame.leftY = quantiseStick(input.left.y);
  frame.rightX = quantiseStick(input.right.x);
  frame.rightY = quantiseStick(input.right.y);
  // The world plays what the recording holds.
  input.left = {stickValue(frame.leftX), stickValue(frame.leftY)};
  input.right = {stickValue(frame.rightX), stickValue(frame.rightY)};
}

void Recorder::finish() {
  if (!_on) return;
  gameOver(_play, 0);
}

void Recorder::gameOver(const Play* play, int) {
  if (!_on || play != _play) return;
  // Cleared first, so a later game over or finish for the same game does nothing.
  _on = false;
  _play = nullptr;
  Game* game = std::exchange(_game, nullptr);
  // Null when the recording was started by begin alone: there is no result to tally, and nothing
  // is written.
  if (!game) return;
  if (play) _recording.results = _tally.finish(*game, *play);
  // A quit by a key or a touch of this frame came before its timers: the frame never ran.
  if (_recording.results.quit && _inHostFrame && !_recording.frames.empty() &&
      _recording.frames.back().kind == Frame::Kind::Idle && _app.timers().now() != _app.now()) {
    _recording.frames.pop_back();
  }
  keep();
}

void Recorder::keep() {
  if (auto file = _store.add(_recording, _lastError)) {
    _lastFile = file;
    _lastError.clear();
    if (onWritten) onWritten(_recording, *file);
  } else {
    platform::log("cannot keep the recording of this game: " + _lastError);
  }
}

}  // namespace zandrel::ombrisk::replay
