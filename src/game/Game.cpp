#include "game/Game.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/Engine.hpp"
#include "engine/FontLibrary.hpp"
#include "game/Dialogs.hpp"
#include "game/OmbriskTheme.hpp"
#include "game/Play.hpp"
#include "game/Record.hpp"
#include "game/RecordKeeper.hpp"
#include "game/Settings.hpp"
#include "game/lang/Lang.hpp"
#include "game/screens/Debrief.hpp"
#include "game/screens/GameHost.hpp"
#include "game/screens/Loading.hpp"
#include "game/screens/Playing.hpp"
#include "game/screens/Welcome.hpp"
#include "game/services/GameServices.hpp"
#include "game/view/Flourishes.hpp"
#include "game/view/WorldView.hpp"
#include "platform/App.hpp"
#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"
#include "platform/Timers.hpp"
#include "platform/Web.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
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
  bool welcomeShown = false;
  // In a browser: whether the game's pictures and sounds have come and are loaded, and the mode
  // and Welcome page of a game asked for before (-1: none waits).
  bool playAssetsLoaded = false;
  int launchWaiting = -1, launchWaitingPage = 0;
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
  _dialogs = std::make_unique<Dialogs>(_engineStage, theme(), _impl->lang, _context.app);
  _keeper = std::make_unique<RecordKeeper>(_context.storageDir, _impl->settings.saveKey(),
                                           _impl->lang, *_dialogs);
  _music = std::make_unique<MusicDirector>(assetsManager(), *_keeper);
  _arena = std::make_unique<Arena>(*this, _context);
  hold(_arena->onGameOver().connect([this](int score) { _gameover(score); }));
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
                              if (!life.expired()) _onProgress(ratio);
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

// ---- accessors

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
// ---- frames and loading

void Game::_update(double seconds) {
#ifdef __EMSCRIPTEN__
  loadArrivedAssets();
#endif
  _hub->update();
  _worldScores->update();
  _arena->frame(seconds);
}

void Game::_onProgress(double ratio) {
  if (_navigator->activeScreenID() == screens::Loading::ID) {
    static_cast<screens::Loading*>(_navigator->activeScreen())->setProgress(ratio);
  }
  if (ratio < 1 || _impl->welcomeShown) return;
  _impl->welcomeShown = true;
  _returnToWelcome();
  _music->startMenuMusic();
  _dialogs->menuShown();
  int index = storedWelcomeIndex();
  if (index != 0) {
    if (auto* welcome = dynamic_cast<screens::Welcome*>(_navigator->activeScreen()))
      welcome->setIndex(index);
  }
}

#ifdef __EMSCRIPTEN__
void Game::loadArrivedAssets() {
  if (!_impl->welcomeShown || assetsManager().loading()) return;
  // Read before the folders are taken: the pack's folders are handed over as it is unpacked.
  const bool playCame = platform::web::packArrived("play");
  std::vector<std::string> folders = platform::web::takeArrivedFolders();
  if (!folders.empty()) {
    for (const std::string& folder : folders) assetsManager().enqueue(folder);
    assetsManager().loadQueue(_engineContext.juggler(), [](double) {});
    return;
  }
  _impl->playAssetsLoaded = playCame;
  if (_impl->launchWaiting < 0) return;
  if (!_impl->playAssetsLoaded) {
    if (auto* loading = dynamic_cast<screens::Loading*>(_navigator->activeScreen()))
      loading->setProgress(platform::web::packProgress("play"));
    return;
  }
  const int index = std::exchange(_impl->launchWaiting, -1);
  if (_navigator->activeScreenID() == screens::Loading::ID)
    startMode(index, _impl->launchWaitingPage);
}

#endif

// ---- one game

bool Game::worldPaused() const {
  return _arena->play() && _arena->play()->paused();
}

void Game::pauseWorld(bool paused) {
  if (!_arena->play()) return;
  _arena->play()->setPaused(paused);
  if (_navigator->activeScreenID() != screens::Playing::ID) return;
  auto* playing = static_cast<screens::Playing*>(_navigator->activeScreen());
  if (paused) {
    playing->showPause();
  } else {
    playing->hidePause();
  }
}

void Game::showHelpIfDue() {
  const ModeEntry& entry = _catalogue->at(_currentModeID);
  if (Record::isSet(_keeper->getGlobalVar("score-" + entry.qualifiedName)) || entry.help.empty())
    return;
  _arena->play()->setPaused(true);
  _dialogs->alert(entry.help, [this] { _helpClosed(); });
}

void Game::_launch() {
  auto* welcome = dynamic_cast<screens::Welcome*>(_navigator->activeScreen());
  if (!welcome || _arena->play()) return;
  int index = _catalogue->indexOf(welcome->chosenLevel());
  if (index < 0) {
    platform::log("no mode named " + welcome->chosenLevel());
    return;
  }
#ifdef __EMSCRIPTEN__
  if (!_impl->playAssetsLoaded) {
    // The game's pictures are still on their way: the loading bar shows them coming, and the
    // game starts when they are in.
    _impl->launchWaiting = index;
    _impl->launchWaitingPage = welcome->index();
    static_cast<screens::Loading*>(_navigator->showScreen(screens::Loading::ID))
        ->setProgress(platform::web::packProgress("play"));
    return;
  }
#endif
  startMode(index, welcome->index());
}

void Game::startMode(int index, int page) {
  _music->stopMenuMusic();
  _keeper->setGlobalVar("welcome-index", page);
  _currentModeID = index;
  _navigator->showScreen(screens::Playing::ID);
  const ModeEntry& entry = _catalogue->at(index);
  _arena->start(entry,
                _context.worldFactory ? _context.worldFactory(entry) : entry.classReference());
  showHelpIfDue();
  _keeper->record().increment("modes");
  _hub->report(_catalogue->at(index).name);
}

void Game::_leaderboard() {
  auto* welcome = dynamic_cast<screens::Welcome*>(_navigator->activeScreen());
  if (!welcome) return;
  _keeper->setGlobalVar("welcome-index", welcome->index());
  int index = _catalogue->indexOf(welcome->chosenLevel());
  if (index < 0) return;
  _currentModeID = index;
  _hub->gameServices().showLeaderboard(_catalogue->at(index).leaderbordId);
  // Beside the local board, the world's, when one is set.
  _worldScores->offerPage(_catalogue->at(index).name);
}

void Game::_returnToWelcome() {
  _hub->signInAgain();
  _music->startMenuMusic();
  auto* welcome = static_cast<screens::Welcome*>(_navigator->showScreen(screens::Welcome::ID));
  welcome->setIndex(storedWelcomeIndex());
}

int Game::storedWelcomeIndex() const {
  // A record from another catalogue, or edited by hand, may name a page that is not there.
  return int(
      std::clamp<long long>(_keeper->counter("welcome-index"), 0, (long long)_catalogue->size()));
}

void Game::_helpClosed() {
  if (_arena->play()) _arena->play()->setPaused(false);
}

void Game::_gameover(int score) {
  if (!_arena->play()) return;
  _music->startMenuMusic();
  if (score != 0) {
    const ModeEntry& entry = _catalogue->at(_currentModeID);
    long long oldTotal = _keeper->counter("totalPoints");
    int worldScore = _arena->play()->world().score();
    long long best =
        entry.storeHighscore ? _keeper->counter("score-" + entry.qualifiedName) : 2147483647;
    exitWorld();
    auto* debrief = static_cast<screens::Debrief*>(_navigator->showScreen(screens::Debrief::ID));
    debrief->showScore(_currentModeID, int(std::clamp<long long>(oldTotal, INT_MIN, INT_MAX)),
                       worldScore, int(std::clamp<long long>(best, INT_MIN, INT_MAX)));
    return;
  }
  _keeper->save();
  _arena->end();
  _returnToWelcome();
}

void Game::exitWorld() {
  if (!_arena->play()) return;
  const ModeEntry& entry = _catalogue->at(_currentModeID);
  int score = _arena->play()->world().score();
  _hub->gameEnded(entry, score);
  _keeper->addGame(entry, score, _arena->play()->world().totalTime());
  _arena->end();
}

// ---- menus from the keyboard and pads

bool Game::menuKey(MenuKey key) {
  std::vector<ui::Alert*> alerts = ui::Alert::openAlerts(_engineStage);
  if (!alerts.empty()) {
    if (key != MenuKey::Confirm) return false;
    std::vector<std::string> labels = alerts.back()->buttonLabels();
    return !labels.empty() && alerts.back()->press(labels.front());
  }
  if (_arena->play()) return false;  // in play the arrows steer the ship
  if (auto* welcome = dynamic_cast<screens::Welcome*>(_navigator->activeScreen())) {
    if (key == MenuKey::Left) welcome->previousPage();
    if (key == MenuKey::Right) welcome->nextPage();
    if (key == MenuKey::Confirm) {
      if (welcome->index() < 0 || welcome->index() >= _catalogue->size()) return false;
      ui::Button* launch = welcome->launchButton(_catalogue->at(welcome->index()).name);
      if (!launch) return false;
      launch->trigger();
    }
    return true;
  }
  if (auto* debrief = dynamic_cast<screens::Debrief*>(_navigator->activeScreen())) {
    if (key != MenuKey::Confirm || !debrief->backButton()) return false;
    debrief->backButton()->trigger();
    return true;
  }
  return false;
}

}  // namespace zandrel::ombrisk
