/*
 * Connects the game to two outlets: the platform's game services, owned from construction on, and
 * a tracker that exists only after startReports. Service events come back through connected
 * handlers that follow the sign-in; a successful one copies the player's name and id into the
 * record and sends the stored best scores. gameEnded sends the result of a single game with its
 * achievements. Both outlets depend on update being called for each frame.
 */
#include "game/ServicesHub.hpp"

#include <string_view>

#include "game/Catalogue.hpp"
#include "game/RecordKeeper.hpp"
#include "game/Settings.hpp"
#include "game/services/BoardWording.hpp"
#include "game/services/GameServices.hpp"
#include "game/services/Tracker.hpp"
#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"

namespace zandrel::ombrisk {

namespace {

// A mode's score achievements (the second to the fourth of its four), earned at 1,000, 10,000
// and 50,000 points.
void unlockScoreAchievements(services::GameServices& games, const ModeEntry& entry,
                             long long score) {
  // The steps add up: 12,000 points unlock entries 1 and 2 but not 3. The caller must have checked
  // that the list holds four ids.
  if (score >= 1000) games.unlockAchievement(entry.achievements[1]);
  if (score >= 10000) games.unlockAchievement(entry.achievements[2]);
  if (score >= 50000) games.unlockAchievement(entry.achievements[3]);
}

}  // namespace

ServicesHub::ServicesHub(std::unique_ptr<services::GameServices> games, const Settings& settings,
                         const lang::Lang& lang, const Catalogue& catalogue, RecordKeeper& keeper)
    : _settings(settings), _catalogue(catalogue), _keeper(keeper), _games(std::move(games)) {
  // The handlers are connected before initialize runs, so an event raised during that call already
  // finds them. They capture this, and _hooks, the last member declared, is destroyed before
  // _games.
  _hooks.push_back(
      _games->onInitialized.connect([this](const nlohmann::json& event) { onInitialized(event); }));
  _hooks.push_back(_games->onSignInFailed.connect(
      [this](const nlohmann::json& event) { onSignInFailed(event); }));
  _hooks.push_back(_games->onSignInSucceeded.connect(
      [this](const nlohmann::json& event) { onSignInSucceeded(event); }));
  _games->setWording(services::makeBoardWording(lang, catalogue.modes(), settings));
  _games->initialize(settings.gameServicesClientId);
}

// Defined here because unique_ptr needs the complete GameServices and Tracker to delete them, and
// the header only declares both.
ServicesHub::~ServicesHub() = default;

void ServicesHub::startReports(const std::string& languageCode) {
  // The tracker has to exist before the report below, since report drops an event while there is
  // none.
  _tracker = std::make_unique<services::Tracker>(_settings,
                                                 services::Tracker::deviceIdentity(languageCode));
  report("initGame");
}

void ServicesHub::report(const std::string& event) {
  if (_tracker) _tracker->report(event, _keeper.record().vars());
}

void ServicesHub::uploadRecord(const nlohmann::json& vars) {
  if (_tracker) _tracker->uploadRecord(vars);
}

void ServicesHub::update() {
  _games->update();
  if (_tracker) _tracker->update();
}

void ServicesHub::finish() {
  if (_tracker) _tracker->finish(2000);
}

void ServicesHub::signInAgain() {
  // Before onInitialized has run, nothing is asked here; that handler makes the first sign-in
  // itself.
  if (_initialized && !_games->isSignedIn()) _games->signIn();
}

void ServicesHub::gameEnded(const ModeEntry& entry, int score) {
  // Entry 0 needs no score. Any list that has not exactly four ids is passed over, which keeps the
  // indexes here and in unlockScoreAchievements in range.
  if (entry.achievements.size() == 4) {
    _games->unlockAchievement(entry.achievements[0]);
    unlockScoreAchievements(*_games, entry, score);
  }
  for (std::string_view kind : Settings::killCounters) {
    auto id = _settings.killAchievements.find(kind);
    // The count comes from the record, not from this game's result, so once it passes the test the
    // unlock is asked for again after each later game. A counter without an id is skipped.
    if (id != _settings.killAchievements.end() && _keeper.record().greaterThan(kind, 10000)) {
      _games->unlockAchievement(id->second);
    }
  }
  if (!entry.leaderbordId.empty()) _games->submitScore(entry.leaderbordId, score);
}

void ServicesHub::onInitialized(const nlohmann::json& event) {
  platform::log("_onGamesInitialized " + platform::dumpJson(event));
  _games->signIn();
  _initialized = true;
}

void ServicesHub::onSignInFailed(const nlohmann::json& event) {
  platform::log("_onGamesSignInFail " + platform::dumpJson(event));
  _enabled = false;
}

void ServicesHub::onSignInSucceeded(const nlohmann::json& event) {
  platform::log("_onGamesSignInSuccess " + platform::dumpJson(event));
  _enabled = true;
  _keeper.setGlobalVar("activePlayerName", _games->playerDisplayName());
  _keeper.setGlobalVar("activePlayerId", _games->playerId());
  // A best score made while signed out reaches the service here: a stored 12,000 is submitted and
  // unlocks entries 1 and 2.
  for (const ModeEntry& entry : _catalogue.modes()) {
    long long best = _keeper.counter("score-" + entry.qualifiedName);
    _games->submitScore(entry.leaderbordId, best);
    if (entry.achievements.size() == 4) unlockScoreAchievements(*_games, entry, best);
  }
}

}  // namespace zandrel::ombrisk
