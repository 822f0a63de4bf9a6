/*
 * Sets up the game root and keeps a JSON object of named values. The constructor registers the
 * object as the current instance, subscribes to the engine's frame signal if an engine exists, and
 * queues the asset folders. The constructor already uses the asset manager borrowed through the
 * context, so that pointer must be set beforehand. option() and counter() both read through
 * getGlobalVar() and apply their own type check to what is stored.
 */
#include "zandrel/ombrisk/Game.hpp"

#include <exception>

#include "engine/Engine.hpp"
#include "platform/Log.hpp"

namespace zandrel::ombrisk {

namespace {
Game* gameInstance = nullptr;
const char* const assetFolders[] = {"assets/textures/ui", "assets/textures/tiles", "assets/textures/tiles2",
                                    "assets/textures/objects", "assets/textures/traps", "assets/sfx",
                                    "assets/musics"};
}  // namespace

struct Game::Impl {
  nlohmann::json vars = nlohmann::json::object();
};

Game::Game(GameContext context) : _context(std::move(context)), _impl(std::make_unique<Impl>()) {
  gameInstance = this;
  if (auto* engine = engine::Engine::current()) {
    // The handler holds a weak pointer to this object's lifetime, so a frame signalled after its
    // destruction does not reach _update().
    engine->enterFrame.connect([this, life = std::weak_ptr<void>(lifetime())](double seconds) {
      if (!life.expired()) _update(seconds);
    });
  }
  for (const char* folder : assetFolders) assetsManager().enqueue(_context.installDir / folder);
  assetsManager().loadQueue([this](double ratio) { _onProgress(ratio); });
}

Game::~Game() {
  // Another Game may have registered since, and destroying this one must not clear that
  // registration.
  if (gameInstance == this) gameInstance = nullptr;
}

Game* Game::instance() { return gameInstance; }

engine::AssetManager& Game::assetsManager() { return *_context.assets; }

std::optional<nlohmann::json> Game::getGlobalVar(const std::string& key) const {
  auto it = _impl->vars.find(key);
  if (it == _impl->vars.end()) return std::nullopt;
  return *it;
}

void Game::setGlobalVar(const std::string& key, nlohmann::json value) { _impl->vars[key] = std::move(value); }

const nlohmann::json& Game::globalVars() const { return _impl->vars; }

bool Game::option(const std::string& key) const {
  auto v = getGlobalVar(key);
  // The type is checked before the value, so a stored 1 or "true" counts as off, just like a
  // missing key.
  return v && v->is_boolean() && v->get<bool>();
}

long long Game::counter(const std::string& key) const {
  auto v = getGlobalVar(key);
  if (!v || !v->is_number()) return 0;
  // A stored fraction loses its decimals here: 2.9 reads as 2.
  return v->get<long long>();
}

bool Game::worldPaused() const { return false; }
void Game::pauseWorld(bool) {}
void Game::save(bool) {}
void Game::playWorld(const std::function<std::unique_ptr<core::Mode>()>&) {}
void Game::exitWorld() {}

void Game::_update(double) {
  try {
  } catch (const std::exception& error) {
    platform::log(error.what());
  }
}

void Game::_onProgress(double) {}

}  // namespace zandrel::ombrisk
