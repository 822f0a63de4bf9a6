// Hooks only the browser tests use, built into the test page alone (build-web/test/): they
// change a game from outside its seeded source, so the page players get never has them.
#include <emscripten.h>

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Painter.hpp"
#include "game/Game.hpp"
#include "game/Play.hpp"
#include "game/WebHooks.hpp"
#include "game/view/WorldView.hpp"
#include "platform/App.hpp"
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

// For comparing ways of drawing the world on one scene: the drawing as the page sets it
// (WorldView::Drawing) becomes `denserThan`, `layerPixels`, `crowdDepth`, `crowdCell` and
// `surroundBands`, with the pictures' tight meshes on or off. Returns the drawing before, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ombrisk_draw_as(float denserThan, float layerPixels,
                                                            int crowdDepth, float crowdCell,
                                                            int surroundBands, int meshes) {
  using zandrel::ombrisk::view::WorldView;
  static std::string text;
  const WorldView::Drawing was = WorldView::drawing();
  text =
      nlohmann::json{
          {"denserThan", was.denserThan},       {"layerPixels", was.layerPixels},
          {"crowdDepth", was.crowdDepth},       {"crowdCell", was.crowdCell},
          {"surroundBands", was.surroundBands}, {"meshes", engine::Painter::tightMeshes()}}
          .dump();
  engine::Painter::setTightMeshes(meshes != 0);
  WorldView::setDrawing({denserThan, layerPixels, crowdDepth, crowdCell, surroundBands != 0});
  return text.c_str();
}

// The screen pixels the world's view shaded in its last frame, part by part (WorldView::shaded),
// and the world's game time, as JSON; "{}" when no game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ombrisk_world_shaded() {
  using namespace zandrel::ombrisk;
  static std::string text;
  Game* game = webHooksGame();
  Play* play = game ? game->play() : nullptr;
  const view::WorldView* shown = play ? play->view() : nullptr;
  nlohmann::json parts = nlohmann::json::object();
  if (shown) {
    const view::WorldView::Shaded& s = shown->shaded();
    parts = {{"floor", s.floor},     {"things", s.things},
             {"enemies", s.enemies}, {"shots", s.shots},
             {"bursts", s.bursts},   {"wall", s.wall},
             {"layer", s.layer},     {"seconds", play->world().totalTime()}};
  }
  text = parts.dump();
  return text.c_str();
}

// For measuring ways of drawing on one scene: from the first frame whose world has played
// `seconds` of game time on, every frame's step is nought, so that the world stands still and is
// drawn again and again as it is (whatever hands out the steps, a replay's recording say, still
// takes its frames: a replay held does not end alike). A negative time lets it go on.
extern "C" EMSCRIPTEN_KEEPALIVE void ombrisk_hold_at(double seconds) {
  using namespace zandrel::ombrisk;
  static std::function<double(double)> before;
  static bool holding = false;
  static double from = 0;
  Game* game = webHooksGame();
  platform::App* app = game ? game->app() : nullptr;
  if (!app) return;
  from = seconds;
  if (seconds >= 0 && !holding) {
    holding = true;
    before = app->frameClock();
    app->setFrameClock([](double step) {
      const double given = before ? before(step) : step;
      Game* now = webHooksGame();
      Play* play = now ? now->play() : nullptr;
      return play && play->world().totalTime() >= from ? 0.0 : given;
    });
  } else if (seconds < 0 && holding) {
    holding = false;
    app->setFrameClock(std::move(before));
    before = nullptr;
  }
}
