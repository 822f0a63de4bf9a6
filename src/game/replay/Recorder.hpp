#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "game/replay/Recording.hpp"
#include "game/replay/ReplayStore.hpp"
#include "game/replay/Tally.hpp"
#include "platform/Signal.hpp"
#include "world/Input.hpp"

namespace platform {
class App;
}
namespace zandrel::ombrisk {
class Game;
struct GameContext;
class Play;
}  // namespace zandrel::ombrisk

namespace zandrel::ombrisk::replay {

// Records every game the app plays, whoever plays it, and keeps it in the storage folder.
//
//   Recorder recorder(app, storageDir);
//   recorder.attach(context);            // before the game root exists
//   app.run([&](double s) { host.onNativeFrame(s); recorder.afterHostFrame(); ... });
//
// It takes over the app's frame clock: window frame steps are rounded to tenths of a millisecond
// before anything sees them, so that what is stored is exactly what was played. Stick values
// are rounded the same way, to what a recording holds, right before each world update.
class Recorder {
 public:
  Recorder(platform::App& app, std::filesystem::path storageDir);
  ~Recorder();

  // Hooks the recorder into the game root's context.
  void attach(GameContext& context);
  // Marks the end of the host's part of a native frame: a game launched after it starts with
  // the next frame.
  void afterHostFrame();
  // The app is closing: a game still under way is kept as one left without a result.
  void finish();

  // The last recording written, and the reason when the last write failed.
  const std::optional<std::filesystem::path>& lastFile() const { return _lastFile; }
  const std::string& lastError() const { return _lastError; }
  // Called with each recording once it is written (tests, the bot).
  std::function<void(const Recording&, const std::filesystem::path&)> onWritten;

  // The recording of the game under way (benchmarks, tests).
  const Recording& current() const { return _recording; }
  // Starts recording `play` (the game root does it through the context; benchmarks directly,
  // with none).
  void begin(const Play* play, const std::string& mode, std::uint64_t seed);
  // The app's frame clock, once per native frame.
  double frameClock(double seconds);
  // Right before each world update: notes the frame's kind and rounds the sticks, which the
  // world then reads from `game` (none: only noted).
  void sampleWorldFrame(const Play* play, world::Input& input);

 private:
  void worldStarted(Game& game, Play& play);
  void gameOver(const Play* play, int score);
  void keep();

  platform::App& _app;
  ReplayStore _store;
  Tally _tally;
  Recording _recording;
  bool _on = false;
  bool _inHostFrame = false;  // between the frame clock and the end of the host's frame
  double _frameStartMs = 0;   // the app's clock before this frame's step
  double _frameSeconds = 0;
  const Play* _play = nullptr;
  Game* _game = nullptr;           // the game of the world being recorded
  platform::Connection _gameOver;  // to the world being recorded
  std::optional<std::filesystem::path> _lastFile;
  std::string _lastError;
};

}  // namespace zandrel::ombrisk::replay
