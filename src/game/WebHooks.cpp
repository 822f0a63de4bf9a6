// What the page can ask the running game (Module.ombriskState(), JSON text) and tell it. Only
// built for the web; the hooks only the browser tests use are built into their page alone.
#include "game/WebHooks.hpp"

#include "game/Ombrisk.hpp"

namespace zandrel::ombrisk {
namespace {
Ombrisk* attachedHost = nullptr;
}

void attachWebHooks(Ombrisk* host) {
  attachedHost = host;
}

Game* webHooksGame() {
  return attachedHost ? attachedHost->game() : nullptr;
}

}  // namespace zandrel::ombrisk

#ifdef __EMSCRIPTEN__

namespace {
zandrel::ombrisk::Game* attachedGame() {
  return zandrel::ombrisk::webHooksGame();
}
}  // namespace

#include <emscripten.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/AssetManager.hpp"
#include "engine/Engine.hpp"
#include "engine/Painter.hpp"
#include "game/Game.hpp"
#include "game/Play.hpp"
#include "game/Record.hpp"
#include "platform/App.hpp"
#include "platform/Web.hpp"
#include "ui/ScreenNavigator.hpp"
#include "world/World.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE const char* ombrisk_state() {
  using zandrel::ombrisk::Game;
  static std::string text;
  nlohmann::json state = nlohmann::json::object();
  if (Game* game = attachedGame()) {
    if (platform::App* app = game->app()) {
      state["frames"] = app->frameCount();
      state["width"] = app->outputWidth();
      state["height"] = app->outputHeight();
    }
    state["frameMs"] = platform::web::meanFrameMs();
    if (zandrel::ombrisk::attachedHost && zandrel::ombrisk::attachedHost->engine()) {
      const engine::Painter& painter = zandrel::ombrisk::attachedHost->engine()->painter();
      state["shadedPixels"] = std::llround(painter.shadedPixels());
      state["drawCalls"] = painter.drawCalls();
      state["quads"] = painter.quads();
    }
    state["screen"] = game->navigator().activeScreenID();
    state["music"] = game->assetsManager().musicPlaying();
    state["record"] = game->keeper().record().vars();
    if (zandrel::ombrisk::Play* play = game->play()) {
      const world::World& world = play->world();
      state["score"] = world.score();
      state["paused"] = play->paused();
      state["enemies"] = world.enemies().size();
      state["shots"] = world.shots().size();
      state["ship"] = {world.ship().x, world.ship().y};
    }
  }
  text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

// What the page acts on: 0 when no game runs, 1 while one is played, 2 while it is paused (the
// pause dialog, the help, a tab in the background).
extern "C" EMSCRIPTEN_KEEPALIVE int ombrisk_play_state() {
  zandrel::ombrisk::Game* game = attachedGame();
  if (!game || !game->hasWorld()) return 0;
  return game->worldPaused() ? 2 : 1;
}

// The page's own pause: the pause control on a touch screen, a phone turned upright, a hidden
// tab. Opens the pause dialog of a game being played; does nothing otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE void ombrisk_pause() {
  if (ombrisk_play_state() == 1) attachedGame()->pauseWorld(true);
}

// The browser's back button in a game: what the back key does, pausing the game or playing on.
extern "C" EMSCRIPTEN_KEEPALIVE void ombrisk_back() {
  if (ombrisk_play_state() == 0) return;
  zandrel::ombrisk::Game* game = attachedGame();
  game->pauseWorld(!game->worldPaused());
}

// The options page's floating sticks box, as the player ticks it (the sticks float from the next
// launch on): on for 1, off for 0.
extern "C" EMSCRIPTEN_KEEPALIVE void ombrisk_set_floating(int on) {
  zandrel::ombrisk::Game* game = attachedGame();
  if (!game) return;
  game->keeper().setGlobalVar("floating", on != 0);
  game->keeper().save(false);
}

// The pause dialog's quit: the game ends without a result.
extern "C" EMSCRIPTEN_KEEPALIVE void ombrisk_quit() {
  zandrel::ombrisk::Game* game = attachedGame();
  if (game && game->play()) game->play()->quit();
}

#endif  // __EMSCRIPTEN__
