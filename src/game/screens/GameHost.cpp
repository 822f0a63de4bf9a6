#include "game/screens/GameHost.hpp"

#include "arena/core/Mode.hpp"
#include "game/lang/Lang.hpp"

namespace zandrel::ombrisk::screens {

std::string GameHost::text(std::string_view key) const {
  Game* game = Game::instance();
  return game ? game->lang().getLang(key) : std::string();
}

const engine::Texture* GameHost::texture(const std::string& name) const {
  Game* game = Game::instance();
  return game ? game->assetsManager().texture(name) : nullptr;
}

const std::vector<ModeEntry>& GameHost::modes() const {
  static const std::vector<ModeEntry> none;
  Game* game = Game::instance();
  return game ? game->modes() : none;
}

std::optional<nlohmann::json> GameHost::getGlobalVar(const std::string& key) const {
  Game* game = Game::instance();
  return game ? game->getGlobalVar(key) : std::nullopt;
}

void GameHost::setGlobalVar(const std::string& key, nlohmann::json value) {
  if (Game* game = Game::instance()) game->setGlobalVar(key, std::move(value));
}

void GameHost::saveWithoutUpload() {
  if (Game* game = Game::instance()) game->save(false);
}

bool GameHost::gameServicesEnabled() const {
  Game* game = Game::instance();
  return game && game->gameServicesEnabled();
}

std::optional<engine::Rect> GameHost::viewport() const {
  Game* game = Game::instance();
  return game ? game->viewport : std::nullopt;
}

engine::Juggler& GameHost::juggler() {
  Game* game = Game::instance();
  return game ? game->juggler() : _idle;
}

engine::Stage* GameHost::alertStage() {
  Game* game = Game::instance();
  return game ? &game->engineStage() : nullptr;
}

const ui::Theme* GameHost::theme() const {
  Game* game = Game::instance();
  return game ? game->theme() : nullptr;
}

bool GameHost::menuMusicPlaying() const {
  Game* game = Game::instance();
  return game && game->music().has_value();
}

void GameHost::startMenuMusic() {
  if (Game* game = Game::instance()) game->startMenuMusic();
}

void GameHost::stopMenuMusic() {
  if (Game* game = Game::instance()) game->stopMenuMusic();
}

void GameHost::resumeWorld() {
  Game* game = Game::instance();
  if (game && game->mode()) game->mode()->setPaused(false);
}

void GameHost::quitWorld() {
  Game* game = Game::instance();
  if (game && game->mode()) game->mode()->onGameOver().emit(0);
}

}  // namespace zandrel::ombrisk::screens
