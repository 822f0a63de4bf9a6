// Part of the Android build only; see AndroidGameServices.hpp for what it needs.
#ifdef OMBRISK_ANDROID

#include "zandrel/ombrisk/services/AndroidGameServices.hpp"

#include <jni.h>

#include "platform/AndroidJni.hpp"
#include "platform/OutsideData.hpp"

namespace zandrel::ombrisk::services {

namespace {

// FindClass wants slashes between the packages. The two exported functions at the end spell the
// same package and class in their names, so all three change together.
constexpr const char* bridgeClass = "org/zandrel/ombrisk/GamesBridge";
AndroidGameServices* active = nullptr;  // the one instance the Java callbacks reach

// Calls a static void method of the bridge with the activity as its first argument.
template <class... Args>
void callBridge(const char* method, const char* signature, Args... args) {
  // Whatever goes wrong on the Java side ends here: a missing class or method, or an exception
  // thrown by the method, makes the call a no-op for the game. The signature must describe the
  // activity plus `args` exactly, since the variadic JNI call does not check them.
  JNIEnv* env = platform::androidJniEnv();
  jclass bridge = env->FindClass(bridgeClass);
  if (!bridge) {
    // FindClass leaves an exception pending when it fails, and almost no other JNI call is allowed
    // until that is cleared.
    env->ExceptionClear();
    return;
  }
  jmethodID id = env->GetStaticMethodID(bridge, method, signature);
  if (id) env->CallStaticVoidMethod(bridge, id, platform::androidActivity(), args...);
  // Clears both the exception of a failed method lookup and one thrown by the method itself.
  if (env->ExceptionCheck()) env->ExceptionClear();
  env->DeleteLocalRef(bridge);
}

// A null Java string becomes an empty one. The characters are copied before they go back to the
// JVM.
std::string text(JNIEnv* env, jstring value) {
  if (!value) return {};
  const char* chars = env->GetStringUTFChars(value, nullptr);
  std::string out(chars ? chars : "");
  if (chars) env->ReleaseStringUTFChars(value, chars);
  return out;
}

// Text that does not parse, or parses to something other than an object, becomes an empty object,
// so receiveSignIn can add its keys by name; on an array that would throw.
nlohmann::json details(JNIEnv* env, jstring json) {
  std::optional<nlohmann::json> parsed = platform::parseJson(text(env, json));
  return parsed && parsed->is_object() ? *parsed : nlohmann::json::object();
}

// Holds a Java string for the length of one bridge call. A local reference otherwise lasts until
// native code returns to Java, so repeated calls from a long-running loop would pile them up.
struct LocalString {
  JNIEnv* env;
  jstring value;
  LocalString(const std::string& s) : env(platform::androidJniEnv()), value(env->NewStringUTF(s.c_str())) {}
  ~LocalString() { env->DeleteLocalRef(value); }
};

}  // namespace

AndroidGameServices::AndroidGameServices() { active = this; }
AndroidGameServices::~AndroidGameServices() {
  // A newer instance may have taken the place already; it must stay reachable.
  if (active == this) active = nullptr;
}

void AndroidGameServices::initialize(const std::string& clientId) {
  LocalString id(clientId);
  callBridge("initialize", "(Landroid/app/Activity;Ljava/lang/String;)V", id.value);
}

void AndroidGameServices::signIn() { callBridge("signIn", "(Landroid/app/Activity;)V"); }
bool AndroidGameServices::isSignedIn() const { return _signedIn; }
std::string AndroidGameServices::playerDisplayName() const { return _displayName; }
std::string AndroidGameServices::playerId() const { return _playerId; }

void AndroidGameServices::submitScore(const std::string& leaderboardId, long long score) {
  if (leaderboardId.empty()) return;
  LocalString id(leaderboardId);
  callBridge("submitScore", "(Landroid/app/Activity;Ljava/lang/String;J)V", id.value, jlong(score));
}

void AndroidGameServices::unlockAchievement(const std::string& achievementId) {
  if (achievementId.empty()) return;
  LocalString id(achievementId);
  callBridge("unlock", "(Landroid/app/Activity;Ljava/lang/String;)V", id.value);
}

void AndroidGameServices::showLeaderboard(const std::string& leaderboardId) {
  LocalString id(leaderboardId);
  callBridge("showLeaderboard", "(Landroid/app/Activity;Ljava/lang/String;)V", id.value);
}

void AndroidGameServices::receiveInitialized(nlohmann::json details) {
  std::lock_guard lock(_inboxLock);
  _inbox.push_back({Event::Initialized, std::move(details)});
}

void AndroidGameServices::receiveSignIn(bool ok, nlohmann::json details, std::string playerId,
                                        std::string displayName) {
  // The id and name travel inside the details, so beforeRaise finds both keys there as strings.
  // They are added before the lock is taken, which keeps the locked part to the push.
  details["playerId"] = std::move(playerId);
  details["displayName"] = std::move(displayName);
  std::lock_guard lock(_inboxLock);
  _inbox.push_back({ok ? Event::SignInSucceeded : Event::SignInFailed, std::move(details)});
}

void AndroidGameServices::beforeRaise(Event event, const nlohmann::json& details) {
  // Only the flag changes on a failure; the id and name of an earlier sign-in stay.
  if (event == Event::SignInFailed) _signedIn = false;
  if (event != Event::SignInSucceeded) return;
  _signedIn = true;
  _playerId = details.value("playerId", "");
  _displayName = details.value("displayName", "");
}

void AndroidGameServices::update() {
  std::vector<Incoming> arrived;
  {
    // The swap empties the inbox in one short step, and the events are posted after the lock is
    // released. A handler that causes another answer on this thread therefore cannot block on the
    // mutex; that answer waits for the next update().
    std::lock_guard lock(_inboxLock);
    arrived.swap(_inbox);
  }
  for (Incoming& incoming : arrived) post(incoming.event, std::move(incoming.details));
  deliverQueued();
}

}  // namespace zandrel::ombrisk::services

extern "C" {

// The JVM finds this function by its name, built from package, class and method, so renaming any
// of them breaks the link.
JNIEXPORT void JNICALL Java_org_zandrel_ombrisk_GamesBridge_nativeInitialized(JNIEnv* env, jclass, jstring json) {
  using namespace zandrel::ombrisk::services;
  if (active) active->receiveInitialized(details(env, json));
}

JNIEXPORT void JNICALL Java_org_zandrel_ombrisk_GamesBridge_nativeSignIn(JNIEnv* env, jclass, jboolean ok,
                                                                         jstring json, jstring playerId,
                                                                         jstring name) {
  using namespace zandrel::ombrisk::services;
  if (active) active->receiveSignIn(ok == JNI_TRUE, details(env, json), text(env, playerId), text(env, name));
}

}  // extern "C"

#endif  // OMBRISK_ANDROID
