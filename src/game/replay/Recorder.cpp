#include "game/replay/Recorder.hpp"

#include <utility>

#include "arena/core/Mode.hpp"
#include "game/Game.hpp"
#include "platform/App.hpp"
#include "platform/Log.hpp"
#include "platform/Timers.hpp"

namespace zandrel::ombrisk::replay {

Recorder::Recorder(platform::App& app, std::filesystem::path storageDir)
    : _app(app), _store(std::move(storageDir)) {
  _app.setFrameClock([this](double seconds) { return frameClock(seconds); });
}

Recorder::~Recorder() {
  _app.setFrameClock(nullptr);
}

void Recorder::attach(GameContext& context) {
  context.worldStarted = [this](Game& game, core::Mode& world) { worldStarted(game, world); };
  context.beforeWorldUpdate = [this](Game& game, core::Mode& world) {
    sampleWorldFrame(world, &game);
  };
}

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

void Recorder::worldStarted(Game& game, core::Mode& world) {
  int index = game.modeID();
  begin(world,
        index >= 0 && index < int(game.modes().size()) ? game.modes()[std::size_t(index)].name : "",
        game.gameSeed());
  _game = &game;
  _tally.start(game);
  _gameOver = world.onGameOver().connect([this, &world](int score) { gameOver(world, score); });
}

void Recorder::begin(core::Mode& world, const std::string& mode, std::uint64_t seed) {
  _recording = Recording{};
  _recording.buildVersion = buildVersion();
  _recording.mode = mode;
  _recording.seed = seed;
  _recording.frames.reserve(60 * 60 * 10);
  if (_inHostFrame) {
    // Launched by an event of this frame: its world update comes in this frame.
    _recording.startMs = _frameStartMs;
    _recording.frames.push_back({_frameSeconds, Frame::Kind::Idle});
  } else {
    _recording.startMs = _app.now();
  }
  _world = &world;
  _on = true;
}

void Recorder::sampleWorldFrame(core::Mode& world, Game* game) {
  if (!_on || &world != _world || _recording.frames.empty()) return;
  Frame& frame = _recording.frames.back();
  if (world.paused()) {
    frame.kind = Frame::Kind::Paused;
    return;
  }
  core::Stick left = world.services().leftStick(), right = world.services().rightStick();
  frame.kind = Frame::Kind::Playing;
  frame.leftX = quantiseStick(left.x);
  frame.leftY = quantiseStick(left.y);
  frame.rightX = quantiseStick(right.x);
  frame.rightY = quantiseStick(right.y);
  if (game)
    game->overrideSticks({stickValue(frame.leftX), stickValue(frame.leftY),
                          stickValue(frame.rightX), stickValue(frame.rightY)});
}

void Recorder::finish() {
  if (!_on || !_world) return;
  gameOver(*_world, 0);
}

void Recorder::gameOver(core::Mode& world, int) {
  if (!_on || &world != _world) return;
  _on = false;
  _world = nullptr;
  Game* game = std::exchange(_game, nullptr);
  if (!game) return;
  _recording.results = _tally.finish(*game, world);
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
