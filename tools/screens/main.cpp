// Walks through every screen of the game, headless, and saves each one as a PNG: the mode
// pages, a page turn half way, the options page, a mode's leaderboard view, the first-play help,
// the pause dialog, then the built-in bot plays a game (a shot every 30 s of play) to its
// debrief. tools/screens.sh runs it for each language and size and joins the shots into sheets.
//
// Usage: ombrisk-screens GAME_DIR OUT_DIR WIDTHxHEIGHT LANG   (GAME_DIR holds assets/)

#include <SDL.h>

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
#include "game/bot/Autoplay.hpp"
#include "game/lang/Lang.hpp"
#include "game/screens/Welcome.hpp"
#include "game/services/GameServices.hpp"
#include "game/services/WorldPage.hpp"
#include "platform/App.hpp"
#include "platform/Audio.hpp"
#include "platform/Device.hpp"
#include "ui/Alert.hpp"
#include "ui/ScreenNavigator.hpp"
#include "world/World.hpp"

namespace {

using zandrel::ombrisk::Game;

// One step of the tour: waits `seconds` of game time, saves the frame under `shot` (when named),
// then acts.
struct Step {
  double seconds;
  std::string shot;
  std::function<void()> act;
};

}  // namespace

int main(int argc, char** argv) {
  const auto args =
      tools::readArguments("ombrisk-screens", "GAME_DIR OUT_DIR WIDTHxHEIGHT LANG", argc, argv, 5);
  if (!args) return 2;
  const std::filesystem::path& out = args->out;
  tools::HeadlessGame headless(*args, platform::Device::languageOf(argv[4]));
  platform::App& app = headless.app;
  zandrel::ombrisk::Ombrisk& host = headless.host;

  std::string problem;
  auto shot = [&](const std::string& name) {
    host.drawNow();
    std::string error = app.saveScreenshot((out / (name + ".png")).string());
    if (!error.empty()) problem = error;
  };
  auto key = [&app](SDL_Scancode code) {
    platform::KeyEvent event;
    event.scancode = code;
    app.dispatchKey(event);
  };
  auto welcome = [&host] {
    Game* game = host.game();
    return game
               ? dynamic_cast<zandrel::ombrisk::screens::Welcome*>(game->navigator().activeScreen())
               : nullptr;
  };
  auto services = [&host] { return &host.game()->hub().gameServices(); };

  zandrel::ombrisk::services::WorldPage* worldPage = nullptr;
  const std::vector<Step> tour = {
      {1.5, "01-mode-0", [&] { key(SDL_SCANCODE_RIGHT); }},
      {0.22, "02-page-turn", {}},
      {0.6, "03-mode-1", [&] { key(SDL_SCANCODE_RIGHT); }},
      {0.7, "04-options", [&] { welcome()->setIndex(0); }},
      {0.1, "",
       [&] {
         // A board with a few scores and every kind of achievement unlocked.
         auto* s = services();
         for (long long score : {52340LL, 12875LL, 9210LL, 1480LL, 320LL})
           s->submitScore("leaderboard-crescendo", score);
         for (const char* id : {"achievement-crescendo-played", "achievement-crescendo-1000",
                                "achievement-crescendo-10000", "achievement-crescendo-50000",
                                "achievement-vovevazaruv-played", "achievement-kills-statys",
                                "achievement-kills-linearys", "achievement-kills-smartys"})
           s->unlockAchievement(id);
         s->showLeaderboard("leaderboard-crescendo");
       }},
      {0.2, "05-leaderboard",
       [&] {
         key(SDL_SCANCODE_ESCAPE);
         // The world board's page, as a board of a score service answers it.
         Game* game = host.game();
         auto page = std::make_unique<zandrel::ombrisk::services::WorldPage>(
             game->theme(),
             zandrel::ombrisk::services::WorldPage::Wording{
                 game->lang().getLang("world-page") + ": Duzevivaz",
                 game->lang().getLang("world-loading"), game->lang().getLang("world-unavailable"),
                 game->lang().getLang("world-own-rank"), game->lang().getLang("world-watch")},
             float(host.engine()->stage().stageWidth()),
             float(host.engine()->stage().stageHeight()));
         std::vector<zandrel::ombrisk::services::WorldBoard::Entry> entries;
         const char* names[] = {"Ana", "Bo", "Cyrielle", "Dmitri", "Éloïse", "Fatou", "Gus"};
         for (int i = 0; i < 20; ++i)
           entries.push_back({i + 1, 900000 - 37123LL * i, names[i % 7], 600.0 + i,
                              "2027-01-0" + std::to_string(1 + i % 9) + "T10:00:00Z",
                              std::string(64, char('a' + i % 6))});
         page->setEntries(entries, entries[6]);
         worldPage = host.engine()->stage().addChild(std::move(page));
       }},
      {0.2, "05b-world-board", [&] { worldPage->close(); }},
      {0.3, "", [&] { key(SDL_SCANCODE_RETURN); }},
      {0.8, "06-help", [&] { key(SDL_SCANCODE_RETURN); }},
      {3.0, "07-playing", [&] { key(SDL_SCANCODE_ESCAPE); }},
      {0.5, "08-pause",
       [&] {
         // Quit the game for the mode pages, where the bot takes over.
         for (ui::Alert* alert : ui::Alert::openAlerts(host.engine()->stage())) {
           std::vector<std::string> labels = alert->buttonLabels();
           if (labels.size() == 2) alert->press(labels[1]);
         }
       }},
  };

  std::size_t step = 0;
  double waited = 0;
  std::unique_ptr<zandrel::ombrisk::bot::Autoplay> bot;
  const double playSeconds = 130;
  double played = 0, debriefSeconds = 0;
  app.run(
      [&](double seconds) {
        host.onNativeFrame(seconds);
        if (!host.game() || !problem.empty()) return;
        if (bot) {
          // The bot plays until late in the game, then the game ends there for the debrief.
          Game* game = host.game();
          played += seconds;
          if (game->play() && played >= playSeconds) game->play()->endNow();
          if (game->navigator().activeScreenID() == "Debrief") {
            debriefSeconds += seconds;
            if (debriefSeconds >= 1.3) {
              shot("10-debrief");
              app.quit();
            }
            return;
          }
          bot->afterFrame(seconds, 0);
          return;
        }
        if (step == 0 && waited == 0 && !welcome()) return;  // still loading
        waited += seconds;
        if (step < tour.size() && waited >= tour[step].seconds) {
          if (!tour[step].shot.empty()) shot(tour[step].shot);
          if (tour[step].act) tour[step].act();
          waited = 0;
          ++step;
        } else if (step == tour.size() && welcome() && !host.game()->play() && waited > 0.5) {
          bot = std::make_unique<zandrel::ombrisk::bot::Autoplay>(
              zandrel::ombrisk::bot::Autoplay::Options{"Duzevivaz", 1, 0, (out / "play").string(),
                                                       false},
              host,
              [&](const std::string& path) {
                host.drawNow();
                return app.saveScreenshot(path);
              },
              zandrel::ombrisk::bot::Autoplay::Hooks{});
        }
      },
      -1);
  if (!problem.empty()) {
    std::fprintf(stderr, "ombrisk-screens: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
