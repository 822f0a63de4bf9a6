#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/services/GameServices.hpp"
#include "game/services/LocalServicesStore.hpp"

namespace zandrel::ombrisk::services {

class LeaderboardView;

// The game service of a desktop: the local user is the player, and the scores and achievements
// are kept in a file of the storage directory (LocalServicesStore). Sign-in succeeds once the
// service is initialised. Scores and unlocks are kept whatever the sign-in state, and written
// to the file at the next update() (and when the service is destroyed).
//
// showLeaderboard lays a LeaderboardView over the whole stage it is given; a tap or
// the back key closes it, and nothing below it gets a touch meanwhile.
class LocalGameServices : public GameServices {
 public:
  struct Options {
    std::string playerName;              // empty: the OS user's name (localUserName())
    std::function<std::time_t()> clock;  // empty: the system clock; dates of scores and unlocks
    // Plays a kept recording chosen in the view; empty: `watchProgram` is started on it in a
    // window of its own, one such window at a time.
    std::function<void(const std::filesystem::path&)> watch;
    // The app whose back key closes the open view (borrowed; it outlives the service); nullptr:
    // only a tap closes it.
    platform::App* app = nullptr;
    // The stage the view is laid over (borrowed; it outlives the service); nullptr: no view.
    engine::Stage* stage = nullptr;
    // The look of the view (borrowed; it outlives the service); nullptr: bare.
    const ui::Theme* theme = nullptr;
    // The program that plays a recording, given "--replay FILE --no-intro"; empty: this one.
    std::filesystem::path watchProgram;
  };

  explicit LocalGameServices(std::filesystem::path storageDir);
  LocalGameServices(std::filesystem::path storageDir, Options options);
  ~LocalGameServices() override;

  void initialize(const std::string& clientId) override;
  void signIn() override;
  bool isSignedIn() const override { return _signedIn; }
  std::string playerDisplayName() const override;
  std::string playerId() const override;
  void submitScore(const std::string& leaderboardId, long long score) override;
  void unlockAchievement(const std::string& achievementId) override;
  void showLeaderboard(const std::string& leaderboardId) override;
  void update() override;
  void setWording(BoardWording wording) override { _wording = std::move(wording); }

  const LocalServicesStore& store() const { return _store; }
  // The open leaderboard view, or nullptr.
  LeaderboardView* leaderboardView() const;
  // Plays a recording as the view's watch entries do (a world board's, say).
  void watch(const std::filesystem::path& file) {
    if (_watch) _watch(file);
  }
  // Closes the open view, if any, as the back key does; returns whether one was open.
  bool closeLeaderboard();

  // The OS user's name ($USER, $LOGNAME or $USERNAME), or "Player"; any byte of it that is not
  // UTF-8 is replaced by U+FFFD.
  static std::string localUserName();

 protected:
  void beforeRaise(Event event, const nlohmann::json& details) override;

 private:
  std::string now() const;
  std::string localId() const;
  void listenToBackKey();
  void watchInNewWindow(const std::filesystem::path& file);

  std::filesystem::path _storageDir;
  LocalServicesStore _store;
  std::function<void(const std::filesystem::path&)> _watch;
  std::filesystem::path _watchProgram;
  int _watcher = 0;  // the process playing a recording, 0 before the first
  BoardWording _wording;
  std::string _playerName;
  std::function<std::time_t()> _clock;
  bool _initialized = false;
  bool _signedIn = false;
  bool _dirty = false;
  LeaderboardView* _view = nullptr;  // a child of the stage while open
  std::weak_ptr<void> _viewLife;
  platform::App* _app;            // borrowed, may be nullptr
  engine::Stage* _stage;          // borrowed, may be nullptr
  const ui::Theme* _theme;        // borrowed, may be nullptr
  platform::Connection _backKey;  // the app's back key closes the open view
};

}  // namespace zandrel::ombrisk::services
