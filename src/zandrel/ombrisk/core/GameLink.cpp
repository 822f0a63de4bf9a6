/*
 * Forwards requests from the world to the running game's assets, record, sticks and active screen.
 * The game is looked up afresh on each call and nothing is kept between calls, so a change of game
 * or option counts from the next call on. The HUD setters at the end share one helper that finds
 * the screen.
 */
#include "zandrel/ombrisk/core/GameLink.hpp"

#include <climits>

#include "platform/App.hpp"
#include "ui/ScreenNavigator.hpp"
#include "zandrel/ombrisk/Game.hpp"
#include "zandrel/ombrisk/Record.hpp"
#include "zandrel/ombrisk/screens/Playing.hpp"

#if __has_include("ui/Joystick.hpp")
#include "ui/Joystick.hpp"
// Lets the stick functions compile without the joystick header; they then report a centred stick
// unless an override is set.
#define OMBRISK_HAS_JOYSTICK 1
#endif
namespace zandrel::ombrisk::core::link {

const engine::Texture* texture(const std::string& name) {
  Game* game = Game::instance();
  return game ? game->assetsManager().texture(name) : nullptr;
}

void playSound(const std::string& name) {
  Game* game = Game::instance();
  if (game && game->option("sounds")) game->assetsManager().playSound(name, 0, 1);
}

void rumble(float strength, int milliseconds) {
  Game* game = Game::instance();
  platform::App* app = platform::App::current();
  if (game && app && game->option("sounds")) app->rumble(strength, milliseconds);
}

platform::SoundChannel playMusic(const std::string& name, float volume) {
  Game* game = Game::instance();
  if (!game || !game->option("music")) return {};
  // INT_MAX is the repeat count that makes the loop endless, where playSound passes 0 for a single
  // play.
  return game->assetsManager().playSound(name, INT_MAX, volume);
}

// The "music" option is not asked here, so a channel started before it was turned off can still be
// stopped.
void stop(const platform::SoundChannel& channel) {
  Game* game = Game::instance();
  if (game && channel.valid()) game->assetsManager().stop(channel);
}

bool option(const std::string& key) {
  Game* game = Game::instance();
  return game && game->option(key);
}

void addToCounter(const std::string& key) {
  if (Game* game = Game::instance()) game->record().increment(key);
}

long long counter(const std::string& key) {
  Game* game = Game::instance();
  return game ? game->counter(key) : 0;
}

namespace {
#ifdef OMBRISK_HAS_JOYSTICK
Stick read(const ui::Joystick* stick) {
  if (!stick) return {};
  return {double(stick->velocityX()), double(stick->velocityY())};
}
#endif
}  // namespace

Stick leftStick() {
  Game* game = Game::instance();
  // An override wins over the joystick even when it is centred, so 0, 0 there means no movement.
  if (game && game->stickOverride())
    return {game->stickOverride()->leftX, game->stickOverride()->leftY};
#ifdef OMBRISK_HAS_JOYSTICK
  if (game) return read(game->joystickL());
#endif
  return {};
}

Stick rightStick() {
  Game* game = Game::instance();
  if (game && game->stickOverride())
    return {game->stickOverride()->rightX, game->stickOverride()->rightY};
#ifdef OMBRISK_HAS_JOYSTICK
  if (game) return read(game->joystickR());
#endif
  return {};
}

namespace {
// The HUD is reached only while its screen is showing.
template <class Write>
void hud(Write&& write) {
  Game* game = Game::instance();
  if (!game || game->navigator().activeScreenID() != screens::Playing::ID) return;
  // The cast gives null for a missing screen or one of another type; the value is then dropped,
  // not kept for later.
  if (auto* playing = dynamic_cast<screens::Playing*>(game->navigator().activeScreen()))
    write(*playing);
}
}  // namespace

void showScore(int score) {
  hud([&](auto& screen) { screen.setScore(score); });
}
void showLifes(int lifes) {
  hud([&](auto& screen) { screen.setLifes(lifes); });
}
void showTime(double seconds) {
  hud([&](auto& screen) { screen.setTime(seconds); });
}
void setLifesDisplayed(bool displayed) {
  hud([&](auto& screen) { screen.setLifesDisplayed(displayed); });
}
void setTimeDisplayed(bool displayed) {
  hud([&](auto& screen) { screen.setTimeDisplayed(displayed); });
}

}  // namespace zandrel::ombrisk::core::link
