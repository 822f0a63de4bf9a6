// Plays four moments of a game, headless, and saves each one frame by frame: a pickup taken, a
// weapon given for points, a bomb going off in a crowd and the ship's death. tools/moments.sh
// runs it at a desktop window's size and a phone's and joins the frames into one sheet per size.
//
// Usage: ombrisk-moments GAME_DIR OUT_DIR WIDTHxHEIGHT   (GAME_DIR holds assets/)

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/HeadlessGame.hpp"
#include "engine/AssetManager.hpp"
#include "engine/Engine.hpp"
#include "game/Game.hpp"
#include "game/Ombrisk.hpp"
#include "game/Play.hpp"
#include "game/screens/Welcome.hpp"
#include "game/view/Flourishes.hpp"
#include "platform/App.hpp"
#include "platform/Audio.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
#include "ui/ScreenNavigator.hpp"
#include "world/World.hpp"

namespace {

using zandrel::ombrisk::Game;

// A moment: what sets it off, then `frames` pictures, one every `every` frames.
struct Moment {
  std::string name;
  std::function<void(Game&)> start;
  int frames = 10;
  int every = 3;
};

}  // namespace

int main(int argc, char** argv) {
  const auto args =
      tools::readArguments("ombrisk-moments", "GAME_DIR OUT_DIR WIDTHxHEIGHT", argc, argv, 4);
  if (!args) return 2;
  const std::filesystem::path& out = args->out;
  tools::HeadlessGame headless(*args, "en", 7);
  platform::App& app = headless.app;
  zandrel::ombrisk::Ombrisk& host = headless.host;

  auto ship = [](Game& game) { return game.play()->world().ship(); };
  auto crowd = [&](Game& game, int count) {
    const world::Ship s = ship(game);
    for (int i = 0; i < count; ++i)
      game.play()->world().addEnemy(world::Kind::Followy, s.x + 120 + 25 * (i % 8),
                                    s.y - 90 + 45 * (i / 8));
  };
  const std::vector<Moment> moments = {
      {"pickup",
       [&](Game& game) {
         const world::Ship s = ship(game);
         game.play()->world().addPickup(world::PickupKind::Weapon, s.x, s.y);
       }},
      {"gift",
       [&](Game& game) {
         // As the world tells a weapon given for points.
         world::Events told;
         told.gifts.push_back({world::PickupKind::Weapon, ship(game).x + 300, ship(game).y});
         game.arena().flourishes()->apply(told, game.play()->world());
       }},
      {"bomb",
       [&](Game& game) {
         crowd(game, 24);
         const world::Ship s = ship(game);
         game.play()->world().addBomb(s.x, s.y);
       }},
      {"death",
       [&](Game& game) {
         crowd(game, 16);
         const world::Ship s = ship(game);
         game.play()->world().addEnemy(world::Kind::Staty, s.x, s.y);
       }},
  };

  std::string problem;
  enum class Phase { Loading, Playing, Waiting, Shooting, Done } phase = Phase::Loading;
  std::size_t moment = 0;
  int frame = 0, shots = 0;
  double waited = 0;
  app.run(
      [&](double seconds) {
        host.onNativeFrame(seconds);
        Game* game = host.game();
        if (!game || !problem.empty()) return;
        auto* welcome =
            dynamic_cast<zandrel::ombrisk::screens::Welcome*>(game->navigator().activeScreen());
        switch (phase) {
          case Phase::Loading:
            if (!welcome) return;
            game->keeper().setGlobalVar("score-crescendo", 1);  // no first-play help
            welcome->launchButton("Duzevivaz")->trigger();
            phase = Phase::Playing;
            return;
          case Phase::Playing:
            waited += seconds;
            if (!game->play() || waited < 1.0) return;
            moments[moment].start(*game);
            phase = moments[moment].name == "death" ? Phase::Waiting : Phase::Shooting;
            frame = shots = 0;
            return;
          case Phase::Waiting:
            // The Staty hurts once it has faded in.
            if (game->arena().flourishes() && game->arena().flourishes()->particles() > 0)
              phase = Phase::Shooting;
            return;
          case Phase::Shooting: {
            if (frame++ % moments[moment].every != 0) return;
            host.drawNow();
            const std::string name = moments[moment].name + "-" + std::to_string(shots);
            std::string error = app.saveScreenshot((out / (name + ".png")).string());
            if (!error.empty()) problem = error;
            if (++shots < moments[moment].frames) return;
            ++moment;
            waited = 0;
            phase = moment < moments.size() ? Phase::Playing : Phase::Done;
            if (phase == Phase::Done) app.quit();
            return;
          }
          case Phase::Done:
            return;
        }
      },
      60 * 120);
  if (!problem.empty()) {
    std::fprintf(stderr, "ombrisk-moments: %s\n", problem.c_str());
    return 1;
  }
  return phase == Phase::Done ? 0 : 1;
}
