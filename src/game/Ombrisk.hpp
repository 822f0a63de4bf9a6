#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "platform/Signal.hpp"

namespace platform {
class App;
class Audio;
struct KeyEvent;
}  // namespace platform

namespace engine {
class AssetManager;
class DisplayObject;
class Engine;
}  // namespace engine

namespace zandrel {
class Zandrellogo;
}

namespace zandrel::ombrisk {

class Game;

// The host: plays the intro logo, then brings up the engine with the game root, draws every
// native frame and reacts to the app leaving and coming back and to the back key.
class Ombrisk {
 public:
  // "2.0.0", then the platform's suffix ("-ANDROID" on Android, "-LINUX" on a Linux desktop),
  // then "-DEMO".
  static const std::string& VERSION();
  // The version label for a platform suffix, as the host builds it.
  static std::string versionFor(const std::string& platformSuffix);

  // Creates the root of the engine once it runs (the game root, or a test's stand-in).
  using RootFactory = std::function<std::unique_ptr<engine::DisplayObject>(engine::Engine&)>;

  // Both are borrowed and outlive the host. `introClip` is the logo's description file.
  Ombrisk(platform::App& app, platform::Audio& audio, RootFactory rootFactory,
          std::filesystem::path introClip);
  ~Ombrisk();

  // The host has been placed on the native display: the logo starts.
  void addedToStage();
  // One native frame (the app's frame loop calls it).
  void onNativeFrame(double seconds);

  void shutdown();
  void logon();

  // Whether a key, a click or a tap skips the intro (set before addedToStage); the first start
  // of the program plays it whole.
  void setIntroSkippable(bool skippable) { _introSkippable = skippable; }

  // Headless runs that nobody watches can skip drawing; drawNow() draws the current frame on
  // demand (for a screenshot).
  void setDrawing(bool drawing) { _drawing = drawing; }
  void drawNow();

  engine::Engine* engine() const { return _engine.get(); }
  // The game root once the engine has made it, or nullptr (before, after, or when the root is a
  // test's stand-in). The host owns it through the engine: it lives until the host goes.
  Game* game() const { return _game; }
  Zandrellogo* logo() const { return _logo.get(); }
  const engine::Rect& screenViewport() const { return _screenViewport; }
  const engine::Rect& viewport() const { return _viewport; }

 private:
  void _bootstrap();
  void _logoComplete();
  void _start();
  void _onEnterFrame();
  bool _handleBackButton(const platform::KeyEvent& event);
  bool _handleMenuKeys(const platform::KeyEvent& event);
  void fitViewport(int screenWidth, int screenHeight);
  // Keyboard, gamepad and right-mouse aim drive the game's sticks on desktop.
  void _feedSticks();

  platform::App& _app;
  platform::Audio& _audio;
  RootFactory _rootFactory;
  std::filesystem::path _introClip;
  std::unique_ptr<engine::Engine> _engine;
  Game* _game = nullptr;  // the engine's root, when it is the game
  std::unique_ptr<Zandrellogo> _logo;
  engine::Juggler _nativeJuggler;  // the logo's fade runs before the engine exists
  engine::Rect _screenViewport;
  engine::Rect _viewport{0, 0, engine::Stage::defaultWidth, engine::Stage::defaultHeight};
  bool _drawing = true;
  bool _keysMoved = false;  // the keyboard or a pad drove a stick in the last frame
  bool _keysAimed = false;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
  platform::Connection _logoHook;
  bool _introSkippable = false;
  bool _skipIntro = false;
  std::vector<platform::Connection> _introHooks;
  // The host's listeners on the app (window, pointer, activation, keys), unhooked with the host.
  std::vector<platform::Connection> _appHooks;
};

}  // namespace zandrel::ombrisk
