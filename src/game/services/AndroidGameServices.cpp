// Part of the Android build only; see AndroidGameServices.hpp.
#ifdef OMBRISK_ANDROID

#include "game/services/AndroidGameServices.hpp"

#include <jni.h>

#include "platform/AndroidJni.hpp"
#include "platform/OutsideData.hpp"

namespace zandrel::ombrisk::services {

namespace jni = platform::android;

namespace {

// The exported functions at the end of the file spell this package and class again with
// underscores, so renaming the Java class means changing both.
constexpr const char* bridgeClass = "org.zandrel.ombrisk.GamesBridge";

// The one instance the Java callbacks reach. They run on the UI thread while the game's thread may
// be destroying it, so both sides take the lock.
std::mutex activeLock;
// Read and written only under activeLock. It is null before the first instance is made and after
// the current one is destroyed, and callbacks that arrive then are dropped.
AndroidGameServices* active = nullptr;

// Calls a static void method of the bridge with the activity as its first argument; whatever Java
// throws is logged and cleared.
template <class... Args>
void callBridge(JNIEnv* env, const char* method, const char* signature, Args... args) {
  // signIn() and showAchievements() hand over the result of jni::env() unchecked, so a null one
  // stops here.
  if (!env) return;
  jclass bridge = jni::appClass(env, bridgeClass);
  if (!bridge) return;
  jmethodID id = env->GetStaticMethodID(bridge, method, signature);
  // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed in that
  // state, so it is dealt with before the activity is fetched.
  if (jni::failed(env, method) || !id) return;
  jni::LocalRef<jobject> activity = jni::activity(env);
  if (!activity) return;
  // The arguments pass through C varargs, which convert nothing to fit the signature: each must
  // already have the JNI type named there, such as jlong for J.
  env->CallStaticVoidMethod(bridge, id, activity.get(), args...);
  jni::failed(env, method);
}

// Calls the bridge with one text argument, passed as UTF-8 bytes.
void callWithText(const char* method, const std::string& text) {
  JNIEnv* env = jni::env();
  if (!env) return;
  jni::LocalRef<jbyteArray> bytes = jni::toBytes(env, text);
  if (bytes) callBridge(env, method, "(Landroid/app/Activity;[B)V", bytes.get());
}

// Text that does not parse, or parses to something other than an object, becomes an empty object.
// receiveSignIn() relies on this, because setting a key by name on a JSON array or number throws.
nlohmann::json details(JNIEnv* env, jbyteArray json) {
  std::optional<nlohmann::json> parsed = platform::parseJson(jni::fromBytes(env, json));
  return parsed && parsed->is_object() ? *parsed : nlohmann::json::object();
}

}  // namespace

AndroidGameServices::AndroidGameServices() {
  std::lock_guard lock(activeLock);
  active = this;
}

AndroidGameServices::~AndroidGameServices() {
  std::lock_guard lock(activeLock);
  // If a second instance was made before this one is destroyed, `active` already points to the
  // second and has to stay.
  if (active == this) active = nullptr;
}

void AndroidGameServices::initialize(const std::string& clientId) {
  callWithText("initialize", clientId);
}

void AndroidGameServices::signIn() {
  callBridge(jni::env(), "signIn", "(Landroid/app/Activity;)V");
}
// The three getters read without a lock because beforeRaise() alone changes these fields, and it
// runs on the game's thread inside update().
bool AndroidGameServices::isSignedIn() const {
  return _signedIn;
}
std::string AndroidGameServices::playerDisplayName() const {
  return _displayName;
}
std::string AndroidGameServices::playerId() const {
  return _playerId;
}

void AndroidGameServices::submitScore(const std::string& leaderboardId, long long score) {
  if (leaderboardId.empty()) return;
  JNIEnv* env = jni::env();
  if (!env) return;
  jni::LocalRef<jbyteArray> id = jni::toBytes(env, leaderboardId);
  // "[BJ" is a byte array followed by a 64-bit long, hence the cast to jlong.
  if (id) callBridge(env, "submitScore", "(Landroid/app/Activity;[BJ)V", id.get(), jlong(score));
}

void AndroidGameServices::unlockAchievement(const std::string& achievementId) {
  if (!achievementId.empty()) callWithText("unlock", achievementId);
}

void AndroidGameServices::showLeaderboard(const std::string& leaderboardId) {
  if (!leaderboardId.empty()) callWithText("showLeaderboard", leaderboardId);
}

void AndroidGameServices::showAchievements() {
  callBridge(jni::env(), "showAchievements", "(Landroid/app/Activity;)V");
}

void AndroidGameServices::receiveInitialized(nlohmann::json details) {
  // The event goes to the inbox and not through post(), because the base class's queue has no lock
  // and belongs to the game's thread.
  std::lock_guard lock(_inboxLock);
  _inbox.push_back({Event::Initialized, std::move(details)});
}

void AndroidGameServices::receiveSignIn(bool ok, nlohmann::json details, std::string playerId,
                                        std::string displayName) {
  // The player travels inside the details, so beforeRaise() can take it from there later and
  // listeners see it too. `details` must be an object or null here.
  details["playerId"] = std::move(playerId);
  details["displayName"] = std::move(displayName);
  std::lock_guard lock(_inboxLock);
  _inbox.push_back({ok ? Event::SignInSucceeded : Event::SignInFailed, std::move(details)});
}

// The sign-in state changes here, at delivery, and not when Java answers: until update() reaches
// the event, isSignedIn() still gives the old state. A failure also clears the player of an
// earlier success.
void AndroidGameServices::beforeRaise(Event event, const nlohmann::json& details) {
  if (event == Event::SignInFailed) {
    _signedIn = false;
    _playerId.clear();
    _displayName.clear();
  }
  if (event != Event::SignInSucceeded) return;
  _signedIn = true;
  _playerId = details.value("playerId", "");
  _displayName = details.value("displayName", "");
}

void AndroidGameServices::update() {
  std::vector<Incoming> arrived;
  {
    std::lock_guard lock(_inboxLock);
    // Swapping keeps the lock for a moment only. Posting and the listeners run after it is
    // released, so a slow listener cannot hold up the UI thread.
    arrived.swap(_inbox);
  }
  // Posting in arrival order and delivering at once means that an answer is raised in the same
  // update() that collects it.
  for (Incoming& incoming : arrived) post(incoming.event, std::move(incoming.details));
  deliverQueued();
}

}  // namespace zandrel::ombrisk::services

extern "C" {

// The JVM finds this function by its exported name, which is built from the package, class and
// method names.
JNIEXPORT void JNICALL Java_org_zandrel_ombrisk_GamesBridge_nativeInitialized(JNIEnv* env, jclass,
                                                                              jbyteArray json) {
  using namespace zandrel::ombrisk::services;
  nlohmann::json event = details(env, json);
  // The JSON is parsed before the lock is taken. The lock is then held through the call, so the
  // destructor has to wait until the instance is no longer in use.
  std::lock_guard lock(activeLock);
  if (active) active->receiveInitialized(std::move(event));
}

JNIEXPORT void JNICALL Java_org_zandrel_ombrisk_GamesBridge_nativeSignIn(JNIEnv* env, jclass,
                                                                         jboolean ok,
                                                                         jbyteArray json,
                                                                         jbyteArray playerId,
                                                                         jbyteArray displayName) {
  using namespace zandrel::ombrisk::services;
  nlohmann::json event = details(env, json);
  std::string id = jni::fromBytes(env, playerId);
  std::string name = jni::fromBytes(env, displayName);
  // _inboxLock is taken inside activeLock here, while update() takes _inboxLock alone, so the two
  // threads cannot block each other.
  std::lock_guard lock(activeLock);
  if (active)
    active->receiveSignIn(ok == JNI_TRUE, std::move(event), std::move(id), std::move(name));
}

}  // extern "C"

#endif  // OMBRISK_ANDROID
