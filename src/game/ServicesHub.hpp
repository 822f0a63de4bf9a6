#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Signal.hpp"

namespace zandrel::lang {
class Lang;
}

namespace zandrel::ombrisk {

class Catalogue;
class RecordKeeper;
struct ModeEntry;
struct Settings;
namespace services {
class GameServices;
class Tracker;
}  // namespace services

// The services the game reports to: the platform's game services (sign-in, leaderboards,
// achievements) and the usage reports with the record's uploads.
class ServicesHub {
 public:
  // Starts `games` (hooked first, then initialized with the settings' client id); it is the
  // hub's from now on. The rest is borrowed and outlives the hub.
  ServicesHub(std::unique_ptr<services::GameServices> games, const Settings& settings,
              const lang::Lang& lang, const Catalogue& catalogue, RecordKeeper& keeper);
  ~ServicesHub();

  // Sends usage reports and record uploads from now on (never in an offline run), the first
  // being the report of this start.
  void startReports(const std::string& languageCode);
  // A usage report of `event` with the record's values; nothing before startReports.
  void report(const std::string& event);
  void uploadRecord(const nlohmann::json& vars);

  // Once a frame: the services' answers and the reports' completions come here.
  void update();
  // The game closes: the upload of the last game's record may still be under way, and gets a
  // moment to leave.
  void finish();

  services::GameServices& gameServices() { return *_games; }
  // Signed in to the game services.
  bool gameServicesEnabled() const { return _enabled; }
  // Back on the menu: a player who is not signed in is asked again, once the service has
  // started.
  void signInAgain();
  // A finished game of `entry`: its achievements, and its score on the mode's leaderboard.
  void gameEnded(const ModeEntry& entry, int score);

 private:
  void onInitialized(const nlohmann::json& event);
  void onSignInFailed(const nlohmann::json& event);
  void onSignInSucceeded(const nlohmann::json& event);

  const Settings& _settings;
  const Catalogue& _catalogue;
  RecordKeeper& _keeper;
  std::unique_ptr<services::GameServices> _games;
  std::unique_ptr<services::Tracker> _tracker;  // none before startReports
  bool _enabled = false;
  bool _initialized = false;
  std::vector<platform::Connection> _hooks;
};

}  // namespace zandrel::ombrisk
