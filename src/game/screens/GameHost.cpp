/*
 * Answers the screens' requests by passing each one on to the part of the game root that handles
 * it: language table, textures, catalogue, record, music, flow, dialogs or the running play. It
 * keeps no state of its own and asks the game afresh on every call, so an answer is as current as
 * the game's.
 */
#include "game/screens/GameHost.hpp"

#include "game/Dialogs.hpp"
#include "game/Play.hpp"
#include "game/lang/Lang.hpp"

namespace zandrel::ombrisk::screens {

std::string GameHost::text(std::string_view key) const {
  return _game.lang().getLang(key);
}

const engine::Texture* GameHost::texture(const std::string& name) const {
  return _game.assetsManager().texture(name);
}

const std::vector<ModeEntry>& GameHost::modes() const {
  return _game.catalogue().modes();
}

std::optional<nlohmann::json> GameHost::getGlobalVar(const std::string& key) const {
  return _game.keeper().getGlobalVar(key);
}

void GameHost::setGlobalVar(const std::string& key, nlohmann::json value) {
  _game.keeper().setGlobalVar(key, std::move(value));
}

// Derived from whether the world scores hold a board at this moment, not from a stored flag.
bool GameHost::worldBoardEnabled() const {
  return _game.worldScores().board() != nullptr;
}

void GameHost::saveWithoutUpload() {
  _game.keeper().save(false);
}

bool GameHost::gameServicesEnabled() const {
  return _game.hub().gameServicesEnabled();
}

std::optional<engine::Rect> GameHost::viewport() const {
  return _game.viewport;
}

engine::Juggler& GameHost::juggler() {
  return _game.juggler();
}

engine::Stage* GameHost::alertStage() {
  return &_game.engineStage();
}

const ui::Theme* GameHost::theme() const {
  return _game.theme();
}

bool GameHost::menuMusicPlaying() const {
  return _game.music().menuMusicPlaying();
}

void GameHost::startMenuMusic() {
  _game.music().startMenuMusic();
}

void GameHost::stopMenuMusic() {
  _game.music().stopMenuMusic();
}

// Each case ends with its call, since that call may already have replaced the screen that asked.
void GameHost::flow(Flow next) {
  switch (next) {
    case Flow::Launch:
      _game.flow().launch();
      return;
    case Flow::Leaderboard:
      _game.flow().leaderboard();
      return;
    case Flow::ReturnToWelcome:
      _game.flow().returnToWelcome();
      return;
  }
}

// With no game running there is nothing to resume, and the call does nothing.
void GameHost::resumeWorld() {
  if (_game.play()) _game.play()->setPaused(false);
}

// Also does nothing without a running game, so a late answer to the pause dialog is harmless here.
void GameHost::quitWorld() {
  if (_game.play()) _game.play()->quit();
}

bool GameHost::desktop() const {
  return _game.desktop();
}

void GameHost::askToQuit() {
  _game.dialogs().askToQuit();
}

}  // namespace zandrel::ombrisk::screens
