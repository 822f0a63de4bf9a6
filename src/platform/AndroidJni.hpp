#pragma once

// The Java side of the Android build, seen from C++: the JNI environment and the activity that SDL
// runs in, references that release themselves, Java exceptions turned into log lines, and text
// carried as UTF-8 bytes. Android build only.

#ifndef OMBRISK_ANDROID
#error "AndroidJni is part of the Android build only"
#endif

#include <jni.h>

#include <string>
#include <string_view>
#include <utility>

namespace platform::android {

// The JNI environment of the calling thread; SDL attaches the thread to the VM when it has to.
JNIEnv* env();

// A local reference, deleted when this goes. Local references are per thread and per native call:
// never keep one beyond the call that made it.
template <class T = jobject>
class LocalRef {
 public:
  LocalRef() = default;
  LocalRef(JNIEnv* env, T ref) : _env(env), _ref(ref) {}
  ~LocalRef() { reset(); }
  LocalRef(LocalRef&& other) noexcept
      : _env(other._env), _ref(std::exchange(other._ref, nullptr)) {}
  LocalRef& operator=(LocalRef&& other) noexcept {
    if (this != &other) {
      reset();
      _env = other._env;
      _ref = std::exchange(other._ref, nullptr);
    }
    return *this;
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;

  T get() const { return _ref; }
  explicit operator bool() const { return _ref != nullptr; }
  void reset() {
    if (_ref) _env->DeleteLocalRef(_ref);
    _ref = nullptr;
  }

 private:
  JNIEnv* _env = nullptr;
  T _ref = nullptr;
};

// A global reference, valid on every thread until this goes.
class GlobalRef {
 public:
  GlobalRef() = default;
  // Takes a new global reference to `object` (the local one stays the caller's).
  GlobalRef(JNIEnv* env, jobject object);
  ~GlobalRef();
  GlobalRef(GlobalRef&& other) noexcept : _ref(std::exchange(other._ref, nullptr)) {}
  GlobalRef& operator=(GlobalRef&& other) noexcept;
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;

  jobject get() const { return _ref; }
  explicit operator bool() const { return _ref != nullptr; }

 private:
  jobject _ref = nullptr;
};

// SDL's activity, as a new local reference.
LocalRef<jobject> activity(JNIEnv* env);

// A class of the app ("org.zandrel.ombrisk.GamesBridge"), loaded through the activity's class
// loader: FindClass on a thread that native code started only sees the system's classes. Looked up
// once and kept for the life of the process; null (and logged) when it cannot be loaded.
jclass appClass(JNIEnv* env, const char* dottedName);

// If a Java exception is pending: clears it, logs `what` with the exception's own text, and
// returns true. Call it after every call into Java; nothing Java throws may reach the game.
bool failed(JNIEnv* env, std::string_view what);

// Text both ways as UTF-8 bytes (byte[] on the Java side), never as JNI's modified UTF-8, which
// writes characters outside the Basic Multilingual Plane and NUL differently.
LocalRef<jbyteArray> toBytes(JNIEnv* env, std::string_view text);
std::string fromBytes(JNIEnv* env, jbyteArray bytes);
// The same for Java strings: decoded and encoded by java.lang.String with UTF-8.
LocalRef<jstring> toJavaString(JNIEnv* env, std::string_view text);
std::string fromJavaString(JNIEnv* env, jstring text);

// A static String field of a system class ("android/os/Build", "MANUFACTURER"); "" if unreadable.
std::string staticText(JNIEnv* env, const char* slashedClass, const char* field);

}  // namespace platform::android
