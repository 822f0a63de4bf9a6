#pragma once

// Google Play Games services behind GameServices. Built for Android only; it has never been
// compiled on the desktop, where LocalGameServices serves instead.
//
// What the Android build needs before this class works:
//  - The Play Games Services v2 SDK (com.google.android.gms:play-services-games-v2) in the
//    Gradle project, with the game's project id as the "com.google.android.gms.games.APP_ID"
//    meta-data of the manifest; settings.json's gameServices.clientId carries the OAuth client.
//  - A Java class org.zandrel.ombrisk.GamesBridge in the Gradle project with these static
//    methods, each running its work on the UI thread:
//      void initialize(Activity activity, String clientId)   -> later nativeInitialized()
//      void signIn(Activity activity)                        -> later nativeSignIn(ok, json)
//      void submitScore(Activity, String leaderboardId, long score)
//      void unlock(Activity, String achievementId)
//      void showLeaderboard(Activity, String leaderboardId)   (the SDK's own intent)
//    and these native methods, which land in AndroidGameServices.cpp:
//      static native void nativeInitialized(String json);
//      static native void nativeSignIn(boolean ok, String json, String playerId, String name);
//  - platform/AndroidJni.{hpp,cpp}: `JNIEnv* platform::androidJniEnv()` and
//    `jobject platform::androidActivity()`, from SDL_AndroidGetJNIEnv and
//    SDL_AndroidGetActivity (SDL headers stay in the platform layer).
// The Java callbacks run on the UI thread: they only fill a locked inbox, which update() empties
// on the game's thread, so the events still arrive between frames.

#ifndef OMBRISK_ANDROID
#error "AndroidGameServices is part of the Android build only"
#endif

#include <mutex>
#include <string>
#include <vector>

#include "zandrel/ombrisk/services/GameServices.hpp"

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

  // Called from the Java bridge's native methods, on the UI thread.
  void receiveInitialized(nlohmann::json details);
  void receiveSignIn(bool ok, nlohmann::json details, std::string playerId, std::string displayName);

 protected:
  void beforeRaise(Event event, const nlohmann::json& details) override;

 private:
  struct Incoming {
    Event event;
    nlohmann::json details;
  };
  std::mutex _inboxLock;  // the only state shared with the UI thread
  std::vector<Incoming> _inbox;
  bool _signedIn = false;
  std::string _playerId;
  std::string _displayName;
};

}  // namespace zandrel::ombrisk::services
