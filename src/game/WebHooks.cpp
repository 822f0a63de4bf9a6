// What the page (and the browser tests) can ask the running game, as JSON text:
// Module.ombriskState() in the page's script. Only built for the web.
#include "game/WebHooks.hpp"

#include "game/Ombrisk.hpp"

namespace zandrel::ombrisk {
namespace {
Ombrisk* attachedHost = nullptr;
}

void attachWebHooks(Ombrisk* host) {
  attachedHost = host;
}

}  // namespace zandrel::ombrisk

#ifdef __EMSCRIPTEN__

namespace {
zandrel::ombrisk::Game* attachedGame() {
  return zandrel::ombrisk::attachedHost ? zandrel::ombrisk::attachedHost->game() : nullptr;
}
}  // namespace

#include <emscripten.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "arena/core/Mode.hpp"
#include "arena/enemies/Staty.hpp"
#include "arena/players/Player.hpp"
#include "game/Game.hpp"
#include "game/Record.hpp"
#include "platform/App.hpp"
#include "platform/HttpClient.hpp"
#include "platform/Web.hpp"
#include "ui/ScreenNavigator.hpp"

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
    state["screen"] = game->navigator().activeScreenID();
    state["record"] = game->record().vars();
    if (auto* world = game->mode()) {
      state["score"] = world->score();
      state["paused"] = world->paused();
      state["enemies"] = world->enemies().size();
      state["shots"] = world->ammos().size();
      if (auto* ship = world->player()) state["ship"] = {ship->x(), ship->y()};
    }
  }
  text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

namespace {
platform::HttpClient& probeClient() {
  static platform::HttpClient client;
  return client;
}
nlohmann::json& probeResults() {
  static nlohmann::json results = nlohmann::json::object();
  return results;
}
}  // namespace

// For checking the browser's requests: posts a small form to `url` with the game's own client;
// ombrisk_http_results() then tells how each probe ended, by its number.
extern "C" EMSCRIPTEN_KEEPALIVE int ombrisk_http_probe(const char* url, int timeoutMs) {
  static int probes = 0;
  const std::string id = std::to_string(++probes);
  probeResults()[id] = nullptr;
  bool queued =
      probeClient().postForm(url, {{"a b", "\xC3\xA9&="}, {"x", "1"}}, timeoutMs,
                             [id](const platform::HttpClient::Response& response) {
                               probeResults()[id] = {{"ok", response.ok},
                                                     {"status", response.status},
                                                     {"body", response.body.substr(0, 200)},
                                                     {"bytes", response.body.size()},
                                                     {"error", response.error}};
                             });
  return queued ? probes : -1;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* ombrisk_http_results() {
  static std::string text;
  probeClient().poll();
  text = probeResults().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

// For measuring a crowded arena: adds `count` standing enemies, spread over the arena away from
// the ship, so that a ship left alone lives on among them.
// Returns how many the world now holds.
extern "C" EMSCRIPTEN_KEEPALIVE int ombrisk_crowd(int count) {
  using namespace zandrel::ombrisk;
  Game* game = attachedGame();
  core::Mode* world = game ? game->mode() : nullptr;
  if (!world || !world->started() || !world->player()) return -1;
  const double shipX = world->player()->x(), shipY = world->player()->y();
  unsigned state = 12345;
  auto next = [&state](double span) {
    state = state * 1103515245u + 12345u;
    return double((state >> 8) % 65536u) / 65536.0 * span;
  };
  for (int i = 0; i < count; ++i) {
    double x = 0, y = 0;
    do {
      x = 40 + next(world->config.width - 80);
      y = 40 + next(world->config.height - 80);
    } while (std::abs(x - shipX) < 250 && std::abs(y - shipY) < 250);
    world->addEnemy(std::make_unique<enemies::Staty>(world->services(), x, y));
  }
  return int(world->enemies().size());
}

#endif  // __EMSCRIPTEN__
