/*
 * Answers a running world's requests by passing them on to the game, its asset manager and the
 * engine's context. Sounds, rumble and music first consult the player's options, while sticks and
 * viewport come from a set value or a fallback. Score, lives and time go through one helper that
 * finds the Playing screen. The random source is the only object owned here, and seed() swaps it
 * for a new one.
 */
#include "game/GameWorldServices.hpp"

#include <climits>

#include "engine/Context.hpp"
#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "game/Game.hpp"
#include "game/Record.hpp"
#include "game/screens/Playing.hpp"
#include "platform/App.hpp"
#include "platform/Random.hpp"
#include "platform/Timers.hpp"
#include "ui/Joystick.hpp"
#include "ui/ScreenNavigator.hpp"

namespace zandrel::ombrisk {

namespace {
// Without a joystick the world gets a default Stick, so it may ask at a time when the game has
// none.
core::Stick read(const ui::Joystick* stick) {
  if (!stick) return {};
  return {double(stick->velocityX()), double(stick->velocityY())};
}
}  // namespace

// An unseeded source is made at once, so random() has an object to return even before the first
// seed().
GameWorldServices::GameWorldServices(Game& game, engine::Context& engine)
    : _game(game), _engine(engine), _random(std::make_unique<platform::SystemRandom>()) {}

GameWorldServices::~GameWorldServices() = default;

// The old generator is destroyed here, so a reference taken earlier from random() must not be used
// after this call.
void GameWorldServices::seed(std::uint64_t seed) {
  _random = std::make_unique<platform::SystemRandom>(seed);
}

platform::Random& GameWorldServices::random() {
  return *_random;
}

engine::Juggler& GameWorldServices::juggler() {
  return _engine.juggler();
}

platform::Timers& GameWorldServices::timers() {
  return _engine.timers();
}

const engine::Texture* GameWorldServices::texture(const std::string& name) {
  return _game.assetsManager().texture(name);
}

void GameWorldServices::playSound(const std::string& name) {
  if (_game.option("sounds")) _game.assetsManager().playSound(name, 0, 1);
}

void GameWorldServices::rumble(float strength, int milliseconds) {
  platform::App* app = _game.app();
  // Rumble follows the "sounds" option, and does nothing when the game runs without an app.
  if (app && _game.option("sounds")) app->rumble(strength, milliseconds);
}

platform::SoundChannel GameWorldServices::playMusic(const std::string& name, float volume) {
  // The empty channel can be handed back to stop() unchecked, since stop() skips a channel that is
  // not valid.
  if (!_game.option("music")) return {};
  return _game.assetsManager().playSound(name, INT_MAX, volume);
}

void GameWorldServices::stop(const platform::SoundChannel& channel) {
  if (channel.valid()) _game.assetsManager().stop(channel);
}

void GameWorldServices::addToCounter(const std::string& key) {
  _game.record().increment(key);
}

double GameWorldServices::totalPoints() {
  // A variable that is absent or holds something other than a number counts as 0, so the
  // conversion runs on numbers only.
  auto value = _game.getGlobalVar("totalPoints");
  return value && value->is_number() ? value->get<double>() : 0;
}

core::Stick GameWorldServices::leftStick() {
  // An override replaces the joystick's reading outright, even while a finger holds the stick.
  if (const auto& values = _game.stickOverride()) return {values->leftX, values->leftY};
  return read(_game.joystickL());
}

core::Stick GameWorldServices::rightStick() {
  if (const auto& values = _game.stickOverride()) return {values->rightX, values->rightY};
  return read(_game.joystickR());
}

engine::Rect GameWorldServices::viewport() {
  // Until the host has set its viewport, the world sees the whole default stage.
  if (_game.viewport) return *_game.viewport;
  return {0, 0, engine::Stage::defaultWidth, engine::Stage::defaultHeight};
}

namespace {
// The read-outs are reached only while their screen is showing.
template <class Write>
void hud(Game& game, Write&& write) {
  // A value written while another screen is active is dropped, not kept for later.
  if (game.navigator().activeScreenID() != screens::Playing::ID) return;
  if (auto* playing = dynamic_cast<screens::Playing*>(game.navigator().activeScreen()))
    write(*playing);
}
}  // namespace

void GameWorldServices::showScore(int score) {
  hud(_game, [&](auto& screen) { screen.setScore(score); });
}
void GameWorldServices::showLifes(int lifes) {
  hud(_game, [&](auto& screen) { screen.setLifes(lifes); });
}
void GameWorldServices::showTime(double seconds) {
  hud(_game, [&](auto& screen) { screen.setTime(seconds); });
}
void GameWorldServices::setLifesDisplayed(bool displayed) {
  hud(_game, [&](auto& screen) { screen.setLifesDisplayed(displayed); });
}
void GameWorldServices::setTimeDisplayed(bool displayed) {
  hud(_game, [&](auto& screen) { screen.setTimeDisplayed(displayed); });
}

}  // namespace zandrel::ombrisk
