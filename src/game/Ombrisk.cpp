#include "game/Ombrisk.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/FrameClip.hpp"
#include "engine/Stage.hpp"
#include "game/Dialogs.hpp"
#include "game/Game.hpp"
#include "game/Play.hpp"
#include "game/Zandrellogo.hpp"
#include "game/screens/Welcome.hpp"
#include "game/view/WorldView.hpp"
#include "platform/App.hpp"
#include "platform/Audio.hpp"
#include "ui/Joystick.hpp"
#include "ui/ScreenNavigator.hpp"

namespace zandrel::ombrisk {

namespace {
#ifdef OMBRISK_ANDROID
constexpr const char* platformSuffix = "-ANDROID";
#elif defined(__EMSCRIPTEN__)
constexpr const char* platformSuffix = "-WEB";
#else
constexpr const char* platformSuffix = "-LINUX";
#endif
}  // namespace

const std::string& Ombrisk::VERSION() {
  // A constant of the build, made once on first use.
  static const std::string label = versionFor(platformSuffix);
  return label;
}

std::string Ombrisk::versionFor(const std::string& suffix) {
  return OMBRISK_VERSION + suffix + "-DEMO";
}

Ombrisk::Ombrisk(platform::App& app, platform::Audio& audio, RootFactory rootFactory,
                 std::filesystem::path introClip)
    : _app(app),
      _audio(audio),
      _rootFactory(std::move(rootFactory)),
      _introClip(std::move(introClip)) {}

Ombrisk::~Ombrisk() {
  // Unhooked first: nothing the app raises from here on reaches this host.
  _appHooks.clear();
  _logo.reset();
  _game = nullptr;
  _engine.reset();
}

void Ombrisk::addedToStage() {
  _bootstrap();
}

void Ombrisk::_bootstrap() {
  if (_introClip.empty()) {  // started with the intro switched off
    _start();
    return;
  }
  _logo = std::make_unique<Zandrellogo>(engine::FrameClip(_app.renderer(), _introClip));
  float stageWidth = float(_app.outputWidth()), stageHeight = float(_app.outputHeight());
  float r = _logo->naturalHeight() / _logo->naturalWidth();
  float w = stageWidth / 1.25f, h = w * r;
  _logo->rect = {stageWidth / 2 - w / 2, stageHeight / 2 - h / 2, w, h};
  _logoHook = _logo->onComplete.connect([this] { _logoComplete(); });
  if (!_introSkippable) return;
  // Skipped at the next frame, outside the event's dispatch.
  _introHooks.push_back(_app.onPointer.connect([this](const platform::PointerEvent& e) {
    if (e.phase == platform::PointerPhase::Began) _skipIntro = true;
  }));
  _introHooks.push_back(_app.addKeyHandler([this](const platform::KeyEvent&) {
    if (!_logo) return false;
    _skipIntro = true;
    return true;
  }));
}

void Ombrisk::_logoComplete() {
  Zandrellogo* logo = _logo.get();
  _nativeJuggler.tween(logo, _life, 1.0,
                       {{"alpha", [logo] { return logo->alpha; },
                         [logo](double v) { logo->alpha = float(v); }, 0.0}},
                       [this] { _start(); });
}

void Ombrisk::fitViewport(int screenWidth, int screenHeight) {
  _screenViewport =
      engine::Stage::fitViewport(engine::Stage::defaultWidth, engine::Stage::defaultHeight,
                                 float(screenWidth), float(screenHeight));
  if (_engine) _engine->setViewport(_screenViewport);
}

void Ombrisk::_start() {
  // The fade of an intro skipped while it faded still ends with a call here.
  if (_engine) return;
  _introHooks.clear();
  _skipIntro = false;
  // The logo is still inside the native juggler's completion call: keep it until the frame ends.
  if (_logo)
    _nativeJuggler.delayedCall(
        0, [logo = std::shared_ptr<Zandrellogo>(std::move(_logo))] {}, _life);
  _viewport = {0, 0, engine::Stage::defaultWidth, engine::Stage::defaultHeight};
  // Without its root the game cannot go on: that error ends the frames.
  engine::Engine::RootFactory root;
  if (_rootFactory) {
    root = [this, factory = _rootFactory](engine::Engine& engine) {
      try {
        auto made = factory(engine);
        _game = dynamic_cast<Game*>(made.get());
        return made;
      } catch (const std::exception& error) {
        throw platform::FatalError(error.what());
      }
    };
  }
  _engine = std::make_unique<engine::Engine>(_app.renderer(), root, engine::Stage::defaultWidth,
                                             engine::Stage::defaultHeight, &_app.timers());
  fitViewport(_app.outputWidth(), _app.outputHeight());
  // A desktop window can change size; the stage is fitted again each time.
  _appHooks.push_back(_app.onResize.connect([this](int w, int h) { fitViewport(w, h); }));
  _appHooks.push_back(_app.onPointer.connect([this](const platform::PointerEvent& e) {
    if (!_engine) return;
    auto phase = e.phase == platform::PointerPhase::Began   ? engine::TouchPhase::Began
                 : e.phase == platform::PointerPhase::Ended ? engine::TouchPhase::Ended
                                                            : engine::TouchPhase::Moved;
    _engine->stage().handleTouch(e.id, phase, {e.x, e.y});
  }));
  _appHooks.push_back(_app.onWheel.connect([this](float dy, float x, float y) {
    if (_engine) _engine->stage().handleWheel(dy, {x, y});
  }));
  _engine->start();
  _appHooks.push_back(_app.onDeactivate.connect([this] { shutdown(); }));
  // A pad that goes in the middle of a game leaves the ship without its player: the game pauses.
  _appHooks.push_back(_app.onPadRemoved.connect([this] {
    Game* game = _game;
    if (game && game->hasWorld() && !game->worldPaused()) game->pauseWorld(true);
  }));
  _appHooks.push_back(_app.onActivate.connect([this] { logon(); }));
  _appHooks.push_back(
      _app.addKeyHandler([this](const platform::KeyEvent& e) { return _handleBackButton(e); }));
  _appHooks.push_back(
      _app.addKeyHandler([this](const platform::KeyEvent& e) { return _handleMenuKeys(e); }));
}

void Ombrisk::onNativeFrame(double seconds) {
  _nativeJuggler.advance(seconds);
  if (_logo && _skipIntro) _start();
  if (_logo) {
    _logo->advanceFrame();
    engine::Painter painter(_app.renderer());
    painter.begin({});
    painter.clear(0x000000);
    _logo->draw(painter);
    painter.end();
    return;
  }
  if (_engine) {
    _feedSticks();
    _engine->advanceTime(seconds);
    // In the background the engine stands still; the world's clock runs on.
    if (!_engine->isStarted() && _game) _game->arena().backgroundFrame(seconds);
    _onEnterFrame();
  }
}

void Ombrisk::_feedSticks() {
  Game* game = _game;
  if (!game || !game->arena().joystickL() || !game->arena().joystickR()) {
    _keysMoved = _keysAimed = false;
    return;
  }
  // Only a held key sets a stick, and its release centres it once: the bot and the fingers
  // drive the same sticks in between.
  platform::StickInput move = _app.moveInput();
  if (move.active || _keysMoved) game->arena().joystickL()->setExternalVelocity(move.x, move.y);
  _keysMoved = move.active;

  platform::StickInput aim = _app.aimInput();
  float px = 0, py = 0;
  if (!aim.active && _app.rightMouseHeld(px, py) && game->play() && game->play()->view()) {
    // Aim from the ship toward the pointer, both in stage points.
    engine::Point pointer = _engine->stage().screenToStage({px, py});
    const world::Ship& ship = game->play()->world().ship();
    engine::Point at = game->play()->view()->localToGlobal({ship.x, ship.y});
    float dx = pointer.x - at.x, dy = pointer.y - at.y;
    float length = std::hypot(dx, dy);
    if (length > 1) aim = {dx / length, dy / length, true};
  }
  if (aim.active) {
    // The ship fires only while both components are off the centre, which a finger always is
    // and a key held straight up is not.
    if (std::abs(aim.x) < 1e-3f) aim.x = 1e-3f;
    if (std::abs(aim.y) < 1e-3f) aim.y = 1e-3f;
  }
  if (aim.active || _keysAimed) game->arena().joystickR()->setExternalVelocity(aim.x, aim.y);
  _keysAimed = aim.active;
}

void Ombrisk::drawNow() {
  if (_engine) _engine->draw();
}

void Ombrisk::_onEnterFrame() {
  if (_drawing) _engine->draw();
  Game* game = _game;
  if (game && !game->viewport) game->viewport = _viewport;
}

void Ombrisk::shutdown() {
  _audio.setMasterVolume(0);
  if (_engine) _engine->stop();
  Game* game = _game;
  if (game && game->hasWorld()) game->pauseWorld(true);
}

void Ombrisk::logon() {
  if (_engine) _engine->start();
  _audio.setMasterVolume(1);
}

bool Ombrisk::_handleMenuKeys(const platform::KeyEvent& event) {
  Game* game = _game;
  if (!game || event.repeat) return false;
  if (event.isConfirm()) return game->flow().menuKey(ScreenFlow::MenuKey::Confirm);
  if (event.isLeft()) return game->flow().menuKey(ScreenFlow::MenuKey::Left);
  if (event.isRight()) return game->flow().menuKey(ScreenFlow::MenuKey::Right);
  return false;
}

bool Ombrisk::_handleBackButton(const platform::KeyEvent& event) {
  if (!event.isBack() && !event.isA()) return false;
  Game* game = _game;
  if (game && !game->hasWorld() && event.isBack() && game->desktop() &&
      game->navigator().activeScreenID() == screens::Welcome::ID) {
    // A computer has no home button: Escape on the menu asks whether to leave.
    if (!event.repeat) game->dialogs().askToQuit();
    return true;
  }
  if (!game || !game->hasWorld()) return false;
  // A held key repeats: only the press itself toggles, its repeats are swallowed.
  if (!event.repeat) game->pauseWorld(!game->worldPaused());
  return true;
}

}  // namespace zandrel::ombrisk
