/*
 * Runs one game after another on the game root. start() picks a seed, makes the Play, hangs its
 * view, flourishes and sticks on the root, and connects its game over; frame() then steps the play
 * with what input() reads from the sticks. end() takes the nodes off again and parks the play in
 * _endedPlay, which the next frame, background frame or start frees. The node pointers are
 * borrowed from the root, and start() removes no old nodes, so end() has to run between two games.
 */
#include "game/Arena.hpp"

#include <chrono>
#include <exception>
#include <random>
#include <string_view>
#include <utility>

#include "engine/Stage.hpp"
#include "game/Game.hpp"
#include "game/Play.hpp"
#include "game/RecordKeeper.hpp"
#include "game/lang/Lang.hpp"
#include "game/view/Flourishes.hpp"
#include "game/view/WorldView.hpp"
#include "platform/Log.hpp"
#include "ui/Joystick.hpp"

namespace zandrel::ombrisk {

namespace {

constexpr float stickAlpha = 0.25f;
constexpr double worldScale = 0.8;

// A step of SplitMix64: well-spread seeds that follow from one another.
std::uint64_t nextSeedAfter(std::uint64_t seed) {
  // Unsigned arithmetic wraps modulo 2^64, so the overflow is well defined and a seed has the same
  // successor on every platform.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Arena::Arena(Game& game, const GameContext& context)
    : _game(game), _context(context), _nextSeed(context.firstSeed) {}

Arena::~Arena() {
  // A game still in play stops its music while the game's assets are still there.
  _play.reset();
  // A play that ended in the last frame can still be parked here when the arena goes.
  _endedPlay.reset();
}

void Arena::start(const ModeEntry& entry, world::ModeConfig config) {
  // Every draw that changes this game comes from its own source, so its seed, its frame times
  // and its stick values decide it whole.
  _gameSeed =
      _nextSeed ? *_nextSeed : std::random_device{}() * 0x100000000ull + std::random_device{}();
  // Each seed follows from the one before, so a first seed from the context makes the whole row of
  // games repeatable; without one, only the first game asks the random device.
  _nextSeed = nextSeedAfter(_gameSeed);
  _endedPlay.reset();
  _play = std::make_unique<Play>(_game, std::move(config), _gameSeed, entry.music);
  const std::optional<engine::Rect>& viewport = _game.viewport;
  const engine::Rect view =
      viewport ? *viewport
               : engine::Rect{0, 0, engine::Stage::defaultWidth, engine::Stage::defaultHeight};
  const RecordKeeper& keeper = _game.keeper();
  auto shown =
      std::make_unique<view::WorldView>(_play->world(), _game.assetsManager(), view,
                                        entry.background, view::shipLevel(keeper.totalPoints()));
  shown->setScale(float(worldScale));
  // Index 0 here and 1 for the flourishes put both beneath the screens already on the root.
  _view = _game.addChildAt(std::move(shown), 0);
  _play->setView(_view);
  // The shake is on unless the player turned it off.
  const std::optional<nlohmann::json> shake = keeper.getGlobalVar("shake");
  // Only a stored boolean false turns the shake off; a missing value or one of another type leaves
  // it on.
  _flourishes = _game.addChildAt(
      std::make_unique<view::Flourishes>(
          *_view, [this](std::string_view key) { return _game.lang().getLang(key); },
          !(shake && shake->is_boolean() && !shake->get<bool>()),
          view::shipColor(view::shipLevel(keeper.totalPoints()))),
      1);
  _play->setFlourishes(_flourishes);
  addSticks();

  // The listener keeps the token of its own game. The first start makes it 1 and end() makes it 2,
  // so a late game over compares 1 with 2 and is dropped; the next game gets 3.
  unsigned token = ++_token;
  _playOver = _play->onGameOver().connect([this, token](int score) {
    if (token == _token) _onGameOver.emit(score);
  });
  // The hook comes last, so it finds the view, the flourishes and the sticks in place before the
  // first step.
  if (_context.worldStarted) _context.worldStarted(_game, *_play);
}

void Arena::addSticks() {
  const std::optional<engine::Rect>& viewport = _game.viewport;
  auto left = std::make_unique<ui::Joystick>(_game.theme());
  auto right = std::make_unique<ui::Joystick>(_game.theme());
  // Placing comes before the floating areas are set, because the sides are told apart by the left
  // stick's x.
  placeSticks(*left, *right);
  if (_game.keeper().option("floating")) {
    // Each stick takes the touches of its half of the screen, the bars beyond the stage too.
    const float half = (viewport ? viewport->width : engine::Stage::defaultWidth) / 2;
    constexpr float far = 1e6f;
    // With a width of 960, half is 480: this area runs from -1000000 to 480 and the right one
    // starts at 480, so they meet without overlapping.
    const engine::Rect leftHalf{-far, -far, half + far, 2 * far};
    const engine::Rect rightHalf{half, -far, far, 2 * far};
    // True when "invert" has put the left stick on the right side; each stick must then float in
    // the half where it rests.
    const bool swapped = left->x() > half;
    left->setFloating(true, swapped ? rightHalf : leftHalf);
    right->setFloating(true, swapped ? leftHalf : rightHalf);
  }
  // On a computer the sticks show only while a finger drives them.
  left->setShownOnlyWhileTouched(_game.desktop());
  right->setShownOnlyWhileTouched(_game.desktop());
  left->setAlpha(stickAlpha);
  right->setAlpha(stickAlpha);
  _joystickL = _game.addChild(std::move(left));
  _joystickR = _game.addChild(std::move(right));
}

void Arena::placeSticks(ui::Joystick& left, ui::Joystick& right) const {
  const std::optional<engine::Rect>& viewport = _game.viewport;
  float W = viewport ? viewport->width : engine::Stage::defaultWidth;
  float H = viewport ? viewport->height : engine::Stage::defaultHeight;
  // For a stage 640 high and a stick 200 high, y is 640 - 200 + 50 = 490; on the right, a width of
  // 960 gives x = 810 in the same way.
  auto lowerLeft = [&](ui::Joystick& stick) { stick.setPosition(150, H - stick.height() + 50); };
  auto lowerRight = [&](ui::Joystick& stick) {
    stick.setPosition(W - stick.width() + 50, H - stick.height() + 50);
  };
  if (_game.keeper().option("invert")) {
    lowerRight(left);
    lowerLeft(right);
  } else {
    lowerLeft(left);
    lowerRight(right);
  }
}

void Arena::end() {
  // Bumped before anything is taken apart, so a game over raised from here on no longer reaches
  // onGameOver().
  ++_token;
  // play() is nullptr from here, while the object lives on for a step that may still be running
  // further up the stack.
  _endedPlay = std::move(_play);
  std::unique_ptr<engine::DisplayObject> world = _game.removeChild(_view, false);
  std::unique_ptr<engine::DisplayObject> flourishes = _game.removeChild(_flourishes, false);
  std::unique_ptr<engine::DisplayObject> left = _game.removeChild(_joystickL, false);
  std::unique_ptr<engine::DisplayObject> right = _game.removeChild(_joystickR, false);
  if (_endedPlay) {
    // The rest of that step must not reach nodes that are disposed below.
    _endedPlay->setView(nullptr);
    _endedPlay->setFlourishes(nullptr);
    _endedPlay->stopMusic();
  }
  _view = nullptr;
  _flourishes = nullptr;
  _joystickL = nullptr;
  _joystickR = nullptr;
  for (auto* object : {&world, &flourishes, &left, &right}) {
    if (!*object) continue;
    (*object)->dispose();
    engine::releaseLater(_game, std::move(*object));
  }
}

void Arena::frame(double seconds) {
  // Stays -1 when there is no play or when its step throws.
  _lastWorldUpdateMs = -1;
  // No step is running at this point, so the parked play can be freed.
  _endedPlay.reset();
  try {
    if (_play) {
      world::Input in = input();
      // The hook gets the input by reference and may rewrite it; it runs before the clock starts,
      // so its time is not counted.
      if (_context.beforeWorldUpdate) _context.beforeWorldUpdate(_game, *_play, in);
      auto begin = std::chrono::steady_clock::now();
      // The play may end inside its step: it is then kept to the end of the frame.
      _play->step(seconds, in);
      // end() may have emptied _play during the step, so nothing from here on may use it.
      _lastWorldUpdateMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
              .count();
    }
  } catch (const std::exception& error) {
    platform::logError(error.what());
  } catch (...) {
    platform::logError("unknown error in the world update");
  }
}

void Arena::backgroundFrame(double seconds) {
  _endedPlay.reset();
  if (!_play) return;
  // The sticks are not read: their input keeps its default, whatever a finger was doing.
  world::Input in;
  in.background = true;
  in.paused = true;
  _play->step(seconds, in);
}

world::Input Arena::input() const {
  world::Input in;
  in.paused = paused();
  auto read = [](const ui::Joystick* stick) {
    // Without a game there are no sticks, and the default input stands in for them.
    if (!stick) return world::Stick{};
    return world::Stick{double(stick->velocityX()), double(stick->velocityY())};
  };
  in.left = read(_joystickL);
  in.right = read(_joystickR);
  return in;
}

bool Arena::paused() const {
  return _play && _play->paused();
}

}  // namespace zandrel::ombrisk
