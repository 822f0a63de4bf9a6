#include "game/Game.hpp"

#include <stdexcept>
#include <utility>

#include "engine/Engine.hpp"
#include "engine/FontLibrary.hpp"
#include "game/OmbriskTheme.hpp"
#include "game/Settings.hpp"
#include "game/lang/Lang.hpp"
#include "game/screens/Debrief.hpp"
#include "game/screens/GameHost.hpp"
#include "game/screens/Loading.hpp"
#include "game/screens/Playing.hpp"
#include "game/screens/Welcome.hpp"
#include "game/services/GameServices.hpp"
#include "platform/Web.hpp"
#include "ui/ScreenNavigator.hpp"

namespace zandrel::ombrisk {

namespace {
const char* const startFolders[] = {"assets/textures/ui",     "assets/textures/tiles",
                                    "assets/textures/tiles2", "assets/textures/objects",
                                    "assets/textures/traps",  "assets/sfx",
                                    "assets/musics"};

Settings loadSettings(const GameContext& context) {
  if (context.settings) return *context.settings;
  std::filesystem::path file = context.settingsFile.empty()
                                   ? context.installDir / "assets/settings.json"
                                   : context.settingsFile;
  std::string error;
  auto settings = Settings::load(file, error);
  if (!settings) throw std::runtime_error(error);
  return *settings;
}
}  // namespace

struct Game::Impl {
  explicit Impl(const GameContext& context) : settings(loadSettings(context)) {}

  Settings settings;
  lang::Lang lang;
  std::unique_ptr<ui::Theme> theme;
};

std::vector<std::filesystem::path> Game::assetFolders(const std::filesystem::path& installDir) {
  std::vector<std::filesystem::path> folders;
  for (const char* folder : startFolders) folders.push_back(installDir / folder);
  return folders;
}

Game::Game(GameContext context, engine::Engine& engine)
    : _context(std::move(context)), _engineContext(engine.context()), _engineStage(engine.stage()) {
  _impl = std::make_unique<Impl>(_context);

  // Texts in the device language, read whole before anything looks one up.
  _impl->lang.loadForLanguage(_context.installDir, _context.languageCode);

  // The frame driver, and the faces of the texts from the install directory.
  hold(engine.enterFrame.connect([this, life = std::weak_ptr<void>(lifetime())](double seconds) {
    if (!life.expired()) _update(seconds);
  }));
  engine.context().fonts().useInstallDir(_context.installDir);

  // The look of the game's controls, handed to the screens, alerts and views that make them.
  _impl->theme = std::make_unique<OmbriskTheme>(assetsManager());

  // The parts, each handed what it borrows; only the services hub starts anything as it is made.
  _dialogs = std::make_unique<Dialogs>(_engineStage, theme(), _impl->lang, _context.app);
  _keeper = std::make_unique<RecordKeeper>(_context.storageDir, _impl->settings.saveKey(),
                                           _impl->lang, *_dialogs);
  _music = std::make_unique<MusicDirector>(assetsManager(), *_keeper);
  _arena = std::make_unique<Arena>(*this, _context);
  _keeper->setUploader([this](const nlohmann::json& vars) {
    if (_hub) _hub->uploadRecord(vars);
  });

  // The screens, each handed this game as its host.
  _navigator = addChild(std::make_unique<ui::ScreenNavigator>());
  registerScreens();

  _catalogue = std::make_unique<Catalogue>(_impl->lang, _impl->settings, desktop());

  // Game services: handlers first, then the service starts.
  _hub = std::make_unique<ServicesHub>(
      _context.gameServices
          ? _context.gameServices()
          : services::makeGameServices(_context.storageDir, _context.app, &engine.stage(), theme()),
      _impl->settings, _impl->lang, *_catalogue, *_keeper);
  _worldScores = std::make_unique<WorldScores>(_engineStage, theme(), _impl->lang, *_keeper, *_hub,
                                               _context.app, _context.storageDir);
  _flow = std::make_unique<ScreenFlow>(
      ScreenFlow::Parts{*_navigator, *_catalogue, *_keeper, *_arena, *_hub, *_worldScores, *_music,
                        *_dialogs, _engineStage, assetsManager(), juggler()},
      _context);

  // The record (unscrambled with the settings' key): read, completed, written back without
  // upload.
  _keeper->open(*_catalogue);

  // Assets, loaded a few files per frame. In a browser only the menu's have come yet: the
  // rest is loaded as it comes, and the sounds still on their way are awaited.
#ifdef __EMSCRIPTEN__
  assetsManager().expectSounds(platform::web::soundsToCome());
  std::vector<engine::AssetManager::ExpectedPicture> pictures;
  for (const auto& p : platform::web::picturesToCome())
    pictures.push_back({p.name, p.width, p.height});
  assetsManager().expectPictures(pictures);
  for (const std::string& folder : platform::web::takeArrivedFolders())
    assetsManager().enqueue(folder);
#else
  for (const auto& folder : assetFolders(_context.installDir)) assetsManager().enqueue(folder);
#endif
  assetsManager().loadQueue(engine.context().juggler(),
                            [this, life = std::weak_ptr<void>(lifetime())](double ratio) {
                              if (!life.expired()) _flow->loadingProgress(ratio);
                            });

  _keeper->ensurePlayerId();

  // The loading screen, then the usage report of this start (none offline).
  _navigator->showScreen(screens::Loading::ID);
  if (_context.offline) return;
  if (!_impl->settings.leaderboardService.empty())
    _worldScores->open(_impl->settings.leaderboardService, _impl->settings.httpTimeoutMs);
  _hub->startReports(_context.languageCode);
}

Game::~Game() {
  // A game still in play stops its music while the game's assets are still there.
  _arena.reset();
  // The upload of the last game's record may still be under way: give it a moment to leave.
  if (_hub) _hub->finish();
  // So may the last game's submission.
  _worldScores.reset();
}

void Game::registerScreens() {
  using namespace screens;
  // Every screen is handed this game as its host; the game outlives them all.
  auto host = [this] { return std::make_shared<GameHost>(*this); };
  _navigator->addScreen(Loading::ID, [host] { return std::make_unique<Loading>(host()); });
  _navigator->addScreen(Welcome::ID, [host] { return std::make_unique<Welcome>(host()); });
  _navigator->addScreen(Playing::ID, [host] { return std::make_unique<Playing>(host()); });
  _navigator->addScreen(Debrief::ID, [host] { return std::make_unique<Debrief>(host()); });
}

lang::Lang& Game::lang() {
  return _impl->lang;
}
ui::ScreenNavigator& Game::navigator() {
  return *_navigator;
}
engine::Juggler& Game::juggler() {
  return _engineContext.juggler();
}

const ui::Theme* Game::theme() const {
  return _impl->theme.get();
}

engine::AssetManager& Game::assetsManager() {
  return *_context.assets;
}
const Settings& Game::settings() const {
  return _impl->settings;
}

void Game::_update(double seconds) {
#ifdef __EMSCRIPTEN__
  _flow->loadArrivedAssets();
#endif
  _hub->update();
  _worldScores->update();
  _arena->frame(seconds);
}

bool Game::worldPaused() const {
  return _flow->worldPaused();
}

void Game::pauseWorld(bool paused) {
  _flow->pauseWorld(paused);
}

}  // namespace zandrel::ombrisk
