#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Signal.hpp"
#include "game/services/BoardWording.hpp"

namespace platform {
class App;
}
namespace engine {
class Stage;
}
namespace ui {
class Theme;
}

namespace zandrel::ombrisk::services {

// The game-services account of the player: sign-in, leaderboards and achievements. Apart from
// the sign-in state and the current player, every call is fire-and-forget: nothing the game does
// waits for a result.
//
// Events are never raised inside the call that causes them: they are queued and delivered by
// update(), which the game root calls once per frame, so they arrive between frames like every
// other event. An event raised while update() delivers (a handler that signs in again, say)
// waits for the next update().
class GameServices {
 public:
  virtual ~GameServices();

  // Starts the service with the game's client id; raises onInitialized later.
  virtual void initialize(const std::string& clientId) = 0;
  // Raises onSignInSucceeded or onSignInFailed later.
  virtual void signIn() = 0;
  virtual bool isSignedIn() const = 0;
  // The signed-in player ("" while nobody is).
  virtual std::string playerDisplayName() const = 0;
  virtual std::string playerId() const = 0;
  virtual void submitScore(const std::string& leaderboardId, long long score) = 0;
  virtual void unlockAchievement(const std::string& achievementId) = 0;
  // Shows the service's own view of that leaderboard over the game.
  virtual void showLeaderboard(const std::string& leaderboardId) = 0;
  // The words a view of the service's own shows, in the player's language (a service whose
  // views are drawn by someone else ignores them).
  virtual void setWording(BoardWording) {}
  // Once per frame: delivers the queued events.
  virtual void update() = 0;

  // Each carries a JSON object describing the event; its "type" is "initialized",
  // "signInFailed" or "signInSucceeded".
  engine::Signal<const nlohmann::json&> onInitialized, onSignInFailed, onSignInSucceeded;

 protected:
  enum class Event { Initialized, SignInFailed, SignInSucceeded };

  // Queues an event for the next deliverQueued().
  void post(Event event, nlohmann::json details);
  // Raises the events queued before this call, in order; `beforeRaise` runs just before each
  // one, so that the state the event announces is already true for its listeners.
  void deliverQueued();
  virtual void beforeRaise(Event, const nlohmann::json&) {}

 private:
  struct Queued {
    Event event;
    nlohmann::json details;
  };
  std::vector<Queued> _queued;
};

// The service of this platform: on Android the Play Games services, elsewhere the local one,
// which keeps its scores and achievements in a file of `storageDir`, shows its leaderboard view
// on `stage` in the look of `theme` and takes the back key of `app` while the view is open (all
// borrowed, may be nullptr).
std::unique_ptr<GameServices> makeGameServices(const std::filesystem::path& storageDir,
                                               platform::App* app, engine::Stage* stage,
                                               const ui::Theme* theme);

}  // namespace zandrel::ombrisk::services
