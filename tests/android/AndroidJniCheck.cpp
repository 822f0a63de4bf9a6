// Runs the phone's JNI layer on the desktop: a JVM started here plays the part of Android's,
// holding the app's Java classes, stand-ins of the Android and Play Games classes and a stand-in
// activity, and SDL's two JNI entry points are answered here. Checks the JNI helpers (class
// loading, exceptions, UTF-8 text), HttpClient (answers, errors, the cap, the time-out, the
// limits, abandoning) against a loopback server, and the Play Games services through GamesBridge.
// Built and run by scripts/android-check.sh; exits non-zero on the first wrong result.
#include <jni.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/services/AndroidGameServices.hpp"
#include "platform/AndroidJni.hpp"
#include "platform/HttpClient.hpp"
#include "platform/Log.hpp"
#include "tests/platform/LoopbackServer.hpp"

extern "C" {
// Declared here so that checkGameServices can pass their addresses to RegisterNatives.
JNIEXPORT void JNICALL Java_org_zandrel_ombrisk_GamesBridge_nativeInitialized(JNIEnv*, jclass,
                                                                              jbyteArray);
JNIEXPORT void JNICALL Java_org_zandrel_ombrisk_GamesBridge_nativeSignIn(JNIEnv*, jclass, jboolean,
                                                                         jbyteArray, jbyteArray,
                                                                         jbyteArray);
}

namespace {

// JNI_CreateJavaVM fills this and mainEnv in main, before any check runs.
JavaVM* vm = nullptr;
// Belongs to the thread that started the JVM; JNI allows its use on that thread only.
JNIEnv* mainEnv = nullptr;
jobject fakeActivity = nullptr;  // a global reference

int failures = 0;
// A failed check is printed and counted but does not stop the run, so one run can show several
// failures. main turns the count into the exit status.
void expect(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "AndroidJniCheck: FAILED: %s\n", what.c_str());
    ++failures;
  }
}

}  // namespace

// What SDL answers on Android.
extern "C" void* SDL_AndroidGetJNIEnv() {
  // Gives the main thread's environment whoever asks, so only code on the main thread may call
  // this.
  return mainEnv;
}
extern "C" void* SDL_AndroidGetActivity() {
  // Each call makes a new local reference that the caller has to free, while the global one keeps
  // the object alive.
  return mainEnv->NewLocalRef(fakeActivity);
}

namespace {

using platform::HttpClient;
namespace jni = platform::android;

void checkJni() {
  std::vector<std::string> lines;
  // The sink refers to the local `lines`, so the previous sink has to be back in place before this
  // function returns.
  auto previous = platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  JNIEnv* env = jni::env();

  expect(jni::appClass(env, "org.zandrel.ombrisk.HttpWorker") != nullptr, "an app class loads");
  // Compares the raw references: they are equal when the same stored reference is handed out
  // twice, while a fresh lookup would normally make another one.
  expect(jni::appClass(env, "org.zandrel.ombrisk.HttpWorker") ==
             jni::appClass(env, "org.zandrel.ombrisk.HttpWorker"),
         "an app class is looked up once");
  expect(jni::appClass(env, "org.zandrel.ombrisk.NoSuchClass") == nullptr,
         "a missing class gives null");
  // A pending exception would make nearly every later JNI call illegal.
  expect(!env->ExceptionCheck(), "a missing class leaves no exception pending");
  bool logged = false;
  for (const auto& line : lines) logged |= line.find("ClassNotFoundException") != std::string::npos;
  expect(logged, "a missing class is logged with Java's exception");

  // Text outside the Basic Multilingual Plane and a NUL survive both ways; JNI's modified UTF-8
  // would change both.
  const std::string text = std::string("caf\xC3\xA9 \xF0\x9F\x98\x80 a") + '\0' + "b";
  jni::LocalRef<jstring> java = jni::toJavaString(env, text);
  // Java counts UTF-16 units: four for the accented word, one for the space, two for the emoji's
  // surrogate pair, then space, a, NUL and b, which makes 11 from 14 bytes of UTF-8.
  expect(java && env->GetStringLength(java.get()) == 11,
         "UTF-8 text becomes the right Java string");
  expect(jni::fromJavaString(env, java.get()) == text,
         "a Java string comes back as the same UTF-8 bytes");
  jni::LocalRef<jbyteArray> bytes = jni::toBytes(env, text);
  expect(jni::fromBytes(env, bytes.get()) == text, "bytes come back unchanged");
  // The expected value is that of a Unix-like desktop.
  expect(jni::staticText(env, "java/io/File", "separator") == "/", "a static text field reads");
  // Looking up a missing field throws in Java, so the helper has to clear that as well as return
  // an empty text.
  expect(jni::staticText(env, "java/io/File", "noSuchField").empty() && !env->ExceptionCheck(),
         "a missing field gives \"\" and no pending exception");
  platform::setLogSink(previous);
}

void checkHttp() {
  // The requests below are meant to fail in several ways, so their log lines are dropped.
  auto previous = platform::setLogSink([](std::string_view) {});
  // Declared before the clients, so it outlives every one of them.
  testsupport::LoopbackServer server;
  {
    HttpClient client;
    HttpClient::Response got;
    bool done = false;
    server.answer("r\xC3\xA9ponse", 200);
    expect(client.postForm(server.url() + "/api/track/ombrisk",
                           {{"os", "Android 14"}, {"name", "Zo\xC3\xA9"}}, 5000,
                           [&](const HttpClient::Response& r) {
                             got = r;
                             done = true;
                           }),
           "a request is taken");
    // Completions must come from poll(), on the thread that calls it, so the caller's state never
    // changes in the middle of postForm.
    expect(!done, "no completion inside postForm");
    testsupport::pollUntil([&] { client.poll(); }, [&] { return done; });
    expect(done && got.ok && got.status == 200 && got.body == "r\xC3\xA9ponse" && got.error.empty(),
           "an answer arrives whole, from poll: " + got.error);
    auto received = server.received();
    // Fields keep their order, a space becomes %20 rather than a plus sign, and each byte of a
    // UTF-8 character is escaped on its own: C3 A9 becomes %C3%A9.
    expect(received.size() == 1 && received[0].body == "os=Android%2014&name=Zo%C3%A9" &&
               received[0].contentType == "application/x-www-form-urlencoded" &&
               received[0].path == "/api/track/ombrisk",
           "the server gets the encoded form");

    // Reset before each request, or the next pollUntil would end at once on the last request's
    // result.
    done = false;
    server.answer("nope", 503);
    client.postForm(server.url() + "/x", {}, 5000, [&](const HttpClient::Response& r) {
      got = r;
      done = true;
    });
    testsupport::pollUntil([&] { client.poll(); }, [&] { return done; });
    expect(done && !got.ok && got.status == 503 && got.body == "nope" &&
               got.error == "HTTP status 503",
           "an error status fails the request and keeps the body");

    done = false;
    // One byte more than the cap: 65537 against 65536.
    server.answer(std::string(64 * 1024 + 1, 'x'), 200);
    client.postForm(server.url() + "/x", {}, 5000, [&](const HttpClient::Response& r) {
      got = r;
      done = true;
    });
    testsupport::pollUntil([&] { client.poll(); }, [&] { return done; });
    expect(done && !got.ok && got.error.find("longer than 65536") != std::string::npos,
           "an answer over 64 KiB fails: " + got.error);

    done = false;
    // An unsupported scheme is reported through the completion like any other failure, so callers
    // need one error path only.
    client.postForm("ftp://127.0.0.1/x", {}, 5000, [&](const HttpClient::Response& r) {
      got = r;
      done = true;
    });
    testsupport::pollUntil([&] { client.poll(); }, [&] { return done; });
    expect(done && !got.ok, "another scheme fails");

    done = false;
    server.answer("late", 200);
    server.hold();
    // The limit is 300 ms but up to 3 seconds pass the check, which leaves room for a slow machine
    // and still catches a client that ignores its time-out.
    const auto start = std::chrono::steady_clock::now();
    client.postForm(server.url() + "/x", {}, 300, [&](const HttpClient::Response& r) {
      got = r;
      done = true;
    });
    testsupport::pollUntil([&] { client.poll(); }, [&] { return done; });
    const auto took = std::chrono::steady_clock::now() - start;
    expect(done && !got.ok && took < std::chrono::seconds(3), "a request times out: " + got.error);
    server.release();
  }
  {
    // Room for one request under way and one waiting, so the third of the three below finds no
    // place and postForm returns false.
    HttpClient client(HttpClient::Limits{1, 1, 64 * 1024});
    server.hold();
    int completions = 0;
    auto count = [&](const HttpClient::Response&) { ++completions; };
    expect(client.postForm(server.url() + "/a", {}, 0, count), "the first request starts");
    expect(client.postForm(server.url() + "/b", {}, 0, count), "the second waits");
    expect(!client.postForm(server.url() + "/c", {}, 0, count), "the third is dropped");
    expect(client.active() == 1 && client.queued() == 1, "one under way, one waiting");
    // The held answers have to be let go first, or finish would wait for requests that cannot end.
    server.release();
    // Exactly two completions also shows that the dropped request never calls its own.
    expect(client.finish(5000) && completions == 2, "finish waits for both");
  }
  {
    server.hold();
    // Lives outside the client's scope, so a callback that wrongly came late would still write to
    // a valid variable and be noticed.
    bool called = false;
    {
      HttpClient client;
      client.postForm(server.url() + "/gone", {}, 0,
                      [&](const HttpClient::Response&) { called = true; });
      client.poll();
    }
    // Released only after the client is gone, so the request is still open when its client is
    // destroyed.
    server.release();
    expect(!called, "a client going away calls nothing back");
  }
  platform::setLogSink(previous);
}

std::string staticOf(const char* type, const char* field) {
  return jni::staticText(jni::env(), type, field);
}

void setStatic(const char* type, const char* field, const std::string& value) {
  JNIEnv* env = jni::env();
  // With no Java method on the stack, FindClass uses the system class loader, which knows the
  // class path given to main. Here the name takes slashes, while jni::appClass is given dots.
  jni::LocalRef<jclass> owner(env, env->FindClass(type));
  jni::LocalRef<jstring> text = jni::toJavaString(env, value);
  env->SetStaticObjectField(
      owner.get(), env->GetStaticFieldID(owner.get(), field, "Ljava/lang/String;"), text.get());
}

void setSignsIn(bool yes) {
  JNIEnv* env = jni::env();
  jni::LocalRef<jclass> owner(env, env->FindClass("com/google/android/gms/games/PlayGames"));
  // Z is JNI's type code for a boolean field.
  env->SetStaticBooleanField(owner.get(), env->GetStaticFieldID(owner.get(), "signsIn", "Z"), yes);
}

void checkGameServices() {
  auto previous = platform::setLogSink([](std::string_view) {});
  JNIEnv* env = jni::env();
  // The JVM finds native methods in loaded libraries only; this program registers them itself.
  jclass bridge = jni::appClass(env, "org.zandrel.ombrisk.GamesBridge");
  // The signatures must match the Java declarations or registration fails: one byte array for the
  // first, a boolean and three byte arrays for the second, both returning nothing. The casts are
  // there because JNINativeMethod holds pointers to non-const characters.
  JNINativeMethod natives[] = {
      {const_cast<char*>("nativeInitialized"), const_cast<char*>("([B)V"),
       reinterpret_cast<void*>(&Java_org_zandrel_ombrisk_GamesBridge_nativeInitialized)},
      {const_cast<char*>("nativeSignIn"), const_cast<char*>("(Z[B[B[B)V"),
       reinterpret_cast<void*>(&Java_org_zandrel_ombrisk_GamesBridge_nativeSignIn)},
  };
  expect(bridge && env->RegisterNatives(bridge, natives, 2) == JNI_OK,
         "GamesBridge's native methods register");

  using zandrel::ombrisk::services::AndroidGameServices;
  // Declared outside the scope of `services`, since the handlers keep a reference to it.
  std::vector<std::string> events;
  {
    AndroidGameServices services;
    auto record = [&](const nlohmann::json& e) { events.push_back(e.dump()); };
    // All three events go into one list, so a size of 1 below also proves that neither of the
    // other two was raised.
    platform::Connection hooks[] = {services.onInitialized.connect(record),
                                    services.onSignInFailed.connect(record),
                                    services.onSignInSucceeded.connect(record)};

    services.initialize("client-\xC3\xA9");
    // The bridge's answer may already be in the inbox at this point; it becomes an event only in
    // update().
    expect(events.empty(), "no event inside the call that causes it");
    services.update();
    // The size is tested first because events[0] does not exist in an empty list. The message
    // needs its own test for that, as it is built whether the check passes or not.
    expect(events.size() == 1 &&
               nlohmann::json::parse(events[0]).value("type", "") == "initialized" &&
               nlohmann::json::parse(events[0]).value("clientId", "") == "client-\xC3\xA9",
           "initialising raises the initialised event on the next frame: " +
               (events.empty() ? std::string("none") : events[0]));

    events.clear();
    setSignsIn(false);
    services.signIn();
    services.update();
    expect(events.size() == 1 &&
               nlohmann::json::parse(events[0]).value("type", "") == "signInFailed" &&
               !services.isSignedIn() && services.playerId().empty(),
           "a refused sign-in raises sign-in failed");

    events.clear();
    setSignsIn(true);
    setStatic("com/google/android/gms/games/PlayGames", "playerId", "g0123");
    setStatic("com/google/android/gms/games/PlayGames", "displayName",
              "Zo\xC3\xA9 \xF0\x9F\x98\x80");
    services.signIn();
    services.update();
    expect(events.size() == 1 &&
               nlohmann::json::parse(events[0]).value("type", "") == "signInSucceeded",
           "a sign-in raises sign-in succeeded");
    // The emoji in the name lies outside the Basic Multilingual Plane, so a path through modified
    // UTF-8 would change its bytes.
    expect(services.isSignedIn() && services.playerId() == "g0123" &&
               services.playerDisplayName() == "Zo\xC3\xA9 \xF0\x9F\x98\x80",
           "the player's id and name arrive as UTF-8");

    services.submitScore("board-\xC3\xA9", 12000);
    services.unlockAchievement("ach-1");
    // An empty id must send nothing, which the comparison below proves by finding two entries and
    // no third.
    services.submitScore("", 5);
    expect(staticOf("com/google/android/gms/games/PlayGames", "sent") ==
               "score board-\xC3\xA9 12000;unlock ach-1;",
           "scores and unlocks reach the service: " +
               staticOf("com/google/android/gms/games/PlayGames", "sent"));
    services.showLeaderboard("board-1");
    services.showAchievements();
    expect(staticOf("android/app/Activity", "started") == "leaderboard board-1;achievements;",
           "the service's views are started: " + staticOf("android/app/Activity", "started"));
    expect(!env->ExceptionCheck(), "no exception is left pending");
  }
  // An answer after the game's side has gone is dropped.
  jmethodID signIn = env->GetStaticMethodID(bridge, "signIn", "(Landroid/app/Activity;)V");
  jni::LocalRef<jobject> activity = jni::activity(env);
  // Calls the Java method directly, since the C++ object was destroyed with the scope above; the
  // answer then reaches the native function with no instance to receive it.
  env->CallStaticVoidMethod(bridge, signIn, activity.get());
  expect(!jni::failed(env, "signIn after the end"), "a late answer is dropped quietly");
  platform::setLogSink(previous);
}

// With an HttpWorker that lacks members (tests/android/partial/), the client gives up at the first
// missing one, and -Xcheck:jni sees no call made while its exception is pending.
void checkPartialWorker() {
  std::vector<std::string> lines;
  auto previous = platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  {
    HttpClient client;
    // Empty until the completion runs, so it serves as both the flag and the result.
    std::optional<HttpClient::Response> done;
    // Nothing has to listen at this address, because the request should fail before any connection
    // is tried.
    client.postForm("http://127.0.0.1:1/x", {{"a", "1"}}, 1000,
                    [&](const HttpClient::Response& r) { done = r; });
    // One poll has to be enough: without a worker there is no answer to wait for.
    client.poll();
    expect(done && !done->ok, "a request without a worker fails");
  }
  bool missing = false, named = false;
  for (const auto& line : lines) {
    // The two texts are looked for separately, so they may stand in one log line or in two.
    missing |= line.find("the Java side is missing") != std::string::npos;
    named |= line.find("HttpWorker.next") != std::string::npos;
  }
  expect(missing, "a worker without its members is reported missing");
  expect(named, "the first missing member is named");
  expect(!jni::env()->ExceptionCheck(), "no exception is left pending");
  platform::setLogSink(previous);
}

}  // namespace

// Returns 2 when the run cannot be set up: no class path, no JVM or no activity. Once the checks
// have run, the status is 0 if all passed and 1 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: AndroidJniCheck CLASSPATH [--partial-worker]\n");
    return 2;
  }
  // The options hold bare pointers into this string and `checks`, so both must stay alive and
  // unchanged until the JVM has started.
  std::string classpath = std::string("-Djava.class.path=") + argv[1];
  // -Xcheck:jni reports each misuse of JNI (a call made while an exception is pending or without
  // checking for one, a wrong reference type) as a warning that the check script fails on.
  std::string checks = "-Xcheck:jni";
  JavaVMOption options[2];
  options[0].optionString = classpath.data();
  options[1].optionString = checks.data();
  // Zeroing also leaves ignoreUnrecognized false, so a JVM that does not know one of the options
  // refuses to start instead of running without it.
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 2;
  args.options = options;
  void* env = nullptr;
  if (JNI_CreateJavaVM(&vm, &env, &args) != JNI_OK) {
    std::fprintf(stderr, "AndroidJniCheck: cannot start a JVM\n");
    return 2;
  }
  mainEnv = static_cast<JNIEnv*>(env);
  jclass type = mainEnv->FindClass("org/zandrel/ombrisk/FakeActivity");
  // Each step runs only if the one before gave a result, since JNI must not be handed a null class
  // or method. Any failure ends in the single message below.
  jmethodID make = type ? mainEnv->GetMethodID(type, "<init>", "()V") : nullptr;
  jobject made = make ? mainEnv->NewObject(type, make) : nullptr;
  if (!made) {
    std::fprintf(stderr, "AndroidJniCheck: no FakeActivity on the class path\n");
    return 2;
  }
  // Unlike the local reference in `made`, a global one is valid on every thread and until it is
  // deleted.
  fakeActivity = mainEnv->NewGlobalRef(made);

  // This check needs a process of its own: the class path is fixed when the JVM starts, and the
  // other checks need a complete HttpWorker.
  if (argc > 2 && std::string(argv[2]) == "--partial-worker") {
    checkPartialWorker();
    if (failures == 0) std::printf("AndroidJniCheck: a worker without its members is given up\n");
    // _Exit skips the usual clean-up, including the flushing of stdio, so the message could be
    // lost without this.
    std::fflush(stdout);
    std::_Exit(failures == 0 ? 0 : 1);
  }
  checkJni();
  checkHttp();
  checkGameServices();
  if (failures == 0)
    std::printf(
        "AndroidJniCheck: the JNI helpers, HttpClient and the games bridge work on a JVM\n");
  std::fflush(stdout);
  // The JVM's own threads may still run; leave without tearing it down.
  std::_Exit(failures == 0 ? 0 : 1);
}
