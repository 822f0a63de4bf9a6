// Hooks only the browser tests use, built into the test page alone (build-web/test/): they
// change a game from outside its seeded source, so the page players get never has them.
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Painter.hpp"
#include "game/Game.hpp"
#include "game/Play.hpp"
#include "game/WebHooks.hpp"
#include "game/view/WorldView.hpp"
#include "platform/HttpClient.hpp"
#include "world/Kinds.hpp"
#include "world/World.hpp"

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

// For measuring a crowded arena: adds `count` enemies of the seven kinds in turn, anywhere in
// the arena farther than 300 points from the ship, so that a ship left alone lives on among them a
// while. Returns how many the world now holds, or -1 when no game runs.
extern "C" EMSCRIPTEN_KEEPALIVE int ombrisk_crowd(int count) {
  using namespace zandrel::ombrisk;
  Game* game = webHooksGame();
  Play* play = game ? game->play() : nullptr;
  if (!play) return -1;
  world::World& world = play->world();
  static std::mt19937 layout(24);
  std::uniform_real_distribution<double> draw(0, 1);
  const double shipX = world.ship().x, shipY = world.ship().y;
  const double w = world.config().width, h = world.config().height;
  for (int i = 0; i < count; ++i) {
    double x = 0, y = 0;
    do {
      x = 40 + draw(layout) * (w - 80);
      y = 40 + draw(layout) * (h - 80);
    } while (std::hypot(x - shipX, y - shipY) < 300);
    world.addEnemy(world::Kind(i % int(world::seededKinds)), x, y);
  }
  return int(world.enemies().size());
}

// For comparing the drawing as it was (0: whole quads, the world at the screen's density) with
// fewer pixels shaded: 1 the tight meshes, 2 the world at the stage's resolution on any screen
// denser than that, 3 both; 4 as the page players get draws (the world at the stage's
// resolution above 1.5 pixels a point, no meshes).
extern "C" EMSCRIPTEN_KEEPALIVE void ombrisk_fewer_pixels(int ways) {
  engine::Painter::setTightMeshes((ways & 1) != 0);
  zandrel::ombrisk::view::WorldView::setStageResolutionAbove(ways == 4    ? 1.5f
                                                             : (ways & 2) ? 1.0f
                                                                          : 0.0f);
}
