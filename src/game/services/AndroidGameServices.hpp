#pragma once

// Google Play Games services (the v2 SDK) behind GameServices. Android build only; elsewhere
// LocalGameServices serves instead.
//
// The Java side is org.zandrel.ombrisk.GamesBridge (android/app/src/main/java): static methods
// taking the activity first, each doing its work on the UI thread, and two native methods, defined
// in AndroidGameServices.cpp, through which its answers come back. Those run on the UI thread: they
// only fill a locked inbox, which update() empties on the game's thread, so the events still
// arrive between frames. The Play Games project id is the manifest's
// "com.google.android.gms.games.APP_ID" meta-data; settings.json's gameServices carries the rest.

#ifndef OMBRISK_ANDROID
#error "AndroidGameServices is part of the Android build only"
#endif

#include <mutex>
#include <string>
#include <vector>

#include "game/services/GameServices.hpp"

namespace zandrel::ombrisk::services {

class AndroidGameServices : public GameServices {
 public:
  AndroidGameServices();
  ~AndroidGameServices() override;

  void initialize(const std::string& clientId) override;
  void signIn() override;
  bool isSignedIn() const override;
  std::string playerDisplayName() const override;
  std::string playerId() const override;
  void submitScore(const std::string& leaderboardId, long long score) override;
  void unlockAchievement(const std::string& achievementId) override;
  void showLeaderboard(const std::string& leaderboardId) override;
  void update() override;
  // The service's own view of every achievement, over the game.
  void showAchievements();

  // Called from the Java bridge's native methods, on the UI thread.
  void receiveInitialized(nlohmann::json details);
  void receiveSignIn(bool ok, nlohmann::json details, std::string playerId,
                     std::string displayName);

 protected:
  void beforeRaise(Event event, const nlohmann::json& details) override;

 private:
  struct Incoming {
    Event event;
    nlohmann::json details;
  };
  std::mutex _inboxLock;  // guards _inbox, the only state shared with the UI thread
  std::vector<Incoming> _inbox;
  bool _signedIn = false;
  std::string _playerId;
  std::string _displayName;
};

}  // namespace zandrel::ombrisk::services
