/*
 * Serves sign-in, scores, achievements and a leaderboard view from the local machine. Score and
 * unlock calls change the store at once and set _dirty; update() writes the file and then delivers
 * the queued events, so it has to run regularly. The signed-in state follows the events:
 * initialize() and signIn() post them, and beforeRaise() sets the flags when they are raised. The
 * stage owns the open view, so the service reaches it through leaderboardView(), which checks that
 * it still exists.
 */
#include "game/services/LocalGameServices.hpp"

#include <cstdlib>

#include "engine/Stage.hpp"
#include "game/replay/ReplayStore.hpp"
#include "game/services/LeaderboardView.hpp"
#include "platform/App.hpp"
#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"
#include "platform/Process.hpp"

namespace zandrel::ombrisk::services {

LocalGameServices::LocalGameServices(std::filesystem::path storageDir)
    : LocalGameServices(std::move(storageDir), Options{}) {}

// Members are initialised in the order the class declares them, so _storageDir copies the path
// before _store takes it by move.
LocalGameServices::LocalGameServices(std::filesystem::path storageDir, Options options)
    : _storageDir(storageDir),
      _store(std::move(storageDir)),
      _watch(std::move(options.watch)),
      _watchProgram(std::move(options.watchProgram)),
      _playerName(options.playerName.empty() ? localUserName() : std::move(options.playerName)),
      _clock(std::move(options.clock)),
      _app(options.app),
      _stage(options.stage),
      _theme(options.theme) {
  if (!_clock) _clock = [] { return std::time(nullptr); };
  // The lambda keeps a pointer to this service, so the object has to stay at its address.
  if (!_watch) _watch = [this](const std::filesystem::path& file) { watchInNewWindow(file); };
  _store.load();
}

LocalGameServices::~LocalGameServices() {
  if (_dirty) _store.save();
  // The stage outlives the service, so a view left open could keep a watch callback that points at
  // a destroyed object.
  closeLeaderboard();
}

std::string LocalGameServices::localUserName() {
  // The first variable that is set and not empty wins: USER empty and LOGNAME "ann" gives "ann".
  for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
    const char* value = std::getenv(variable);
    // The name is shown and written out as text: bytes that are not UTF-8 become U+FFFD.
    if (value && *value) return platform::toValidUtf8(value);
  }
  return "Player";
}

std::string LocalGameServices::now() const {
  std::time_t t = _clock();
  std::tm utc{};
  // UTC, so the dates do not depend on the machine's time zone; time 0 gives
  // "1970-01-01T00:00:00Z".
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

void LocalGameServices::initialize(const std::string& clientId) {
  post(Event::Initialized, {{"service", "local"}, {"clientId", clientId}});
}

void LocalGameServices::signIn() {
  if (!_initialized) {
    post(Event::SignInFailed, {{"service", "local"}, {"reason", "not initialized"}});
    return;
  }
  // Uses localId() because playerId() stays empty until this event has set _signedIn.
  post(Event::SignInSucceeded,
       {{"service", "local"}, {"playerId", localId()}, {"displayName", _playerName}});
}

void LocalGameServices::beforeRaise(Event event, const nlohmann::json&) {
  if (event == Event::Initialized) _initialized = true;
  if (event == Event::SignInSucceeded) _signedIn = true;
  if (event == Event::SignInFailed) _signedIn = false;
}

std::string LocalGameServices::playerDisplayName() const {
  return _signedIn ? _playerName : std::string();
}

std::string LocalGameServices::playerId() const {
  return _signedIn ? localId() : std::string();
}

std::string LocalGameServices::localId() const {
  return "local:" + _playerName;
}

void LocalGameServices::submitScore(const std::string& leaderboardId, long long score) {
  // A refused score leaves _dirty alone, so it costs no file write.
  if (_store.addScore(leaderboardId, {score, _playerName, now()})) _dirty = true;
}

void LocalGameServices::unlockAchievement(const std::string& achievementId) {
  if (_store.unlock(achievementId, now())) _dirty = true;
}

void LocalGameServices::update() {
  // Watch windows that have closed are waited for.
  platform::Process::reapStarted();
  if (_dirty) {
    _store.save();
    // Cleared before the events go out, so a score submitted by a handler sets it again and is
    // written at the next update().
    _dirty = false;
  }
  deliverQueued();
}

LeaderboardView* LocalGameServices::leaderboardView() const {
  // The lifetime is tested first: once the stage has destroyed the view, _view dangles and must
  // not be followed.
  return _viewLife.expired() || !_view || _view->closed() ? nullptr : _view;
}

bool LocalGameServices::closeLeaderboard() {
  LeaderboardView* view = leaderboardView();
  if (!view) return false;
  view->close();
  _view = nullptr;
  return true;
}

void LocalGameServices::showLeaderboard(const std::string& leaderboardId) {
  if (!_stage) {
    platform::log("leaderboard " + leaderboardId + ": no stage to show it on");
    return;
  }
  closeLeaderboard();
  engine::Stage& stage = *_stage;
  auto view = std::make_unique<LeaderboardView>(_theme, _wording.boardTitle(leaderboardId),
                                                _store.scores(leaderboardId), _store.achievements(),
                                                _wording, stage.stageWidth(), stage.stageHeight());
  std::vector<LeaderboardView::Watch> games;
  for (const auto& kept : replay::ReplayStore(_storageDir).best())
    games.push_back({kept.mode, kept.score, kept.path});
  view->addWatchEntries(games, _watch);
  // Taken before the move below empties `view`.
  _viewLife = view->lifetime();
  _view = stage.addChild(std::move(view));
  listenToBackKey();
}

void LocalGameServices::watchInNewWindow(const std::filesystem::path& file) {
  if (!platform::Process::canStartSelf()) {
    // A phone or a browser has one window: the recording stays for a desktop to play.
    platform::log("recordings play on a desktop: " + file.string());
    return;
  }
  // The game goes on in its own window; the recording plays in a new one, and only one plays.
  if (_watcher && platform::Process::running(_watcher)) {
    platform::log("a recording already plays in its own window; close it to watch " +
                  file.string());
    return;
  }
  // A failed start gives 0, which the check above reads as no recording playing, so the next
  // request tries again.
  _watcher = platform::Process::start(_watchProgram, {"--replay", file.string(), "--no-intro"});
  if (!_watcher) platform::log("cannot start a window to watch " + file.string());
}

void LocalGameServices::listenToBackKey() {
  // One connection serves later views too, since closeLeaderboard() looks up the open one at each
  // back key.
  if (_backKey.connected()) return;
  if (!_app) return;
  // Handlers run newest first, so this one sees the back key before the game's pause.
  _backKey = _app->addKeyHandler(
      [this](const platform::KeyEvent& key) { return key.isBack() && closeLeaderboard(); });
}

}  // namespace zandrel::ombrisk::services
