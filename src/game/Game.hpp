#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AssetManager.hpp"
#include "engine/Geometry.hpp"
#include "engine/Sprite.hpp"
#include "game/Arena.hpp"
#include "game/Catalogue.hpp"
#include "game/Dialogs.hpp"
#include "game/MusicDirector.hpp"
#include "game/RecordKeeper.hpp"
#include "game/ScreenFlow.hpp"
#include "game/ServicesHub.hpp"
#include "game/WorldScores.hpp"
#include "world/Input.hpp"
#include "world/ModeConfig.hpp"

namespace platform {
class App;
}

namespace engine {
class Context;
class Engine;
class Juggler;
class Stage;
}  // namespace engine

namespace ui {
class ScreenNavigator;
class Theme;
}  // namespace ui

namespace zandrel::lang {
class Lang;
}

namespace zandrel::ombrisk {

namespace services {
class GameServices;
}
class Game;
class Play;
struct Settings;

// What the game root needs from the outside world; the host fills it from the command line.
struct GameContext {
  std::filesystem::path installDir;          // holds assets/
  std::filesystem::path storageDir;          // the private storage directory
  std::filesystem::path settingsFile;        // empty: installDir/assets/settings.json
  std::shared_ptr<const Settings> settings;  // read already (at start-up); empty: read settingsFile
  std::string languageCode = "en";
  engine::AssetManager* assets = nullptr;  // borrowed; the host owns it and it outlives the root
  // The app the game runs in (borrowed; it outlives the root); nullptr: no rumble, no back key.
  platform::App* app = nullptr;
  // Stand-ins for tests and benchmarks; empty: the real services and the catalogue's worlds.
  std::function<std::unique_ptr<services::GameServices>()> gameServices;
  std::function<world::ModeConfig(const ModeEntry&)> worldFactory;
  // The seed of the first game; empty: every game draws a fresh one. Each later game's seed
  // follows from the one before it, so a fixed first seed fixes a whole run.
  std::optional<std::uint64_t> firstSeed;
  // Sends no usage report and uploads no record (a replay plays on a record of its own).
  bool offline = false;
  // Played with keys, mouse and pads on a computer: the help and the pause prompt name the keys,
  // and Escape on the menu asks whether to quit. Otherwise the words are a phone's.
  bool desktop = false;
  // Replays: told of each game once its world has started, and called right before each step
  // of its world but those of frames spent in the background, with the input that step is
  // about to be given, which they may change (round it, or replace it by a recorded one).
  std::function<void(Game& game, Play& play)> worldStarted;
  std::function<void(Game& game, Play& play, world::Input& input)> beforeWorldUpdate;
};

// The root of the program: it makes the game's parts, wires them to one another and to the
// engine, and drives them once a frame. It is also the root of the display tree; its children
// from the bottom: the world's view and its flourishes, the screens' navigator, the two sticks.
class Game : public engine::Sprite {
 public:
  // Throws std::runtime_error when the settings file cannot be used.
  // The engine is the one whose stage the game joins once made; it outlives the game.
  Game(GameContext context, engine::Engine& engine);
  ~Game() override;

  // The folders of pictures and sounds a desktop's game loads at start, in their order.
  static std::vector<std::filesystem::path> assetFolders(const std::filesystem::path& installDir);

  // The parts.
  const Catalogue& catalogue() const { return *_catalogue; }
  // The player's record and its save file.
  RecordKeeper& keeper() { return *_keeper; }
  const RecordKeeper& keeper() const { return *_keeper; }
  // How the game goes from screen to screen.
  ScreenFlow& flow() { return *_flow; }
  // Where the games are played: the game in play, its view, its sticks and seeds.
  Arena& arena() { return *_arena; }
  const Arena& arena() const { return *_arena; }
  // The game services, usage reports and record uploads.
  ServicesHub& hub() { return *_hub; }
  // The world board: sharing the player's games, its page, watching its entries.
  WorldScores& worldScores() { return *_worldScores; }
  // The menu's music and each game's.
  MusicDirector& music() { return *_music; }
  // The alerts, notices and questions over every screen.
  Dialogs& dialogs() { return *_dialogs; }

  // What the parts share.
  const Settings& settings() const;
  zandrel::lang::Lang& lang();
  engine::AssetManager& assetsManager();
  // The look of the game's controls, alerts and views; it lives as long as the game.
  const ui::Theme* theme() const;
  ui::ScreenNavigator& navigator();
  // The app the game runs in, or nullptr (a test's game with no app).
  platform::App* app() const { return _context.app; }
  // The stage of the engine the game runs in (the one it joins), where its alerts open.
  engine::Stage& engineStage() const { return _engineStage; }
  // The tweens of the engine the game runs in.
  engine::Juggler& juggler();
  bool desktop() const { return _context.desktop; }

  // What the host asks of the game in play: which one it is, whether one runs, and pausing it
  // (which opens the pause dialog while the Playing screen is active, and closes it when
  // resuming).
  Play* play() const { return _arena->play(); }
  bool hasWorld() const { return play() != nullptr; }
  bool worldPaused() const;
  void pauseWorld(bool paused);
  // Set once by the host, on the first frame after the root exists.
  std::optional<engine::Rect> viewport;

 private:
  void _update(double seconds);
  void registerScreens();

  GameContext _context;
  engine::Context& _engineContext;  // the engine's, which outlives the game
  engine::Stage& _engineStage;      // the engine's, which outlives the game
  ui::ScreenNavigator* _navigator = nullptr;
  // The settings, the language table and the theme, which the parts below borrow.
  struct Impl;
  std::unique_ptr<Impl> _impl;
  // The parts, each made after those it borrows and gone before them.
  std::unique_ptr<Dialogs> _dialogs;
  std::unique_ptr<RecordKeeper> _keeper;
  std::unique_ptr<MusicDirector> _music;
  std::unique_ptr<Catalogue> _catalogue;
  std::unique_ptr<ServicesHub> _hub;
  std::unique_ptr<WorldScores> _worldScores;
  std::unique_ptr<Arena> _arena;
  std::unique_ptr<ScreenFlow> _flow;
};

}  // namespace zandrel::ombrisk
