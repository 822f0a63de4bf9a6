// Android build only; see AndroidJni.hpp.
#ifdef OMBRISK_ANDROID

#include "platform/AndroidJni.hpp"

#include <SDL.h>
#include <SDL_system.h>

#include <map>
#include <mutex>

#include "platform/Log.hpp"

namespace platform::android {

namespace {

// Both conversions pass this name to java.lang.String, so encoding and decoding cannot drift
// apart.
constexpr const char* utf8 = "UTF-8";

// Guards classes(). appClass holds it through the whole lookup, so two threads cannot load and
// store the same class at once. It is not recursive, so nothing called under it may call appClass
// again.
std::mutex classesLock;
// Kept until the process ends, on purpose: releasing them while the VM goes down would race it.
std::map<std::string, GlobalRef>& classes() {
  static auto* loaded = new std::map<std::string, GlobalRef>;
  return *loaded;
}

// The exception's toString(), or "" if even that fails.
std::string describe(JNIEnv* env, jthrowable thrown) {
  // Expects no pending exception: failed clears it before calling here. A toString() that throws
  // is cleared directly, because going through failed would start describing the new exception in
  // turn.
  LocalRef<jclass> type(env, env->GetObjectClass(thrown));
  jmethodID toString = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
  if (!toString) {
    env->ExceptionClear();
    return {};
  }
  LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown, toString)));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return {};
  }
  return fromJavaString(env, text.get());
}

// NewStringUTF reads modified UTF-8, which equals UTF-8 for plain ASCII like this name. Using
// toJavaString instead would recurse, since it needs the charset name itself.
LocalRef<jstring> charsetName(JNIEnv* env) {
  return LocalRef<jstring>(env, env->NewStringUTF(utf8));
}

}  // namespace

JNIEnv* env() {
  return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
}

GlobalRef::GlobalRef(JNIEnv* env, jobject object)
    : _ref(object ? env->NewGlobalRef(object) : nullptr) {}

GlobalRef::~GlobalRef() {
  if (!_ref) return;
  // Asks for the environment of the thread that destroys the object. A JNIEnv belongs to one
  // thread, while a global reference may be released on a different one from where it was made.
  if (JNIEnv* e = env()) e->DeleteGlobalRef(_ref);
}

GlobalRef& GlobalRef::operator=(GlobalRef&& other) noexcept {
  // Without this test a self-move would delete the very reference it is meant to keep.
  if (this != &other) {
    if (_ref) {
      if (JNIEnv* e = env()) e->DeleteGlobalRef(_ref);
    }
    _ref = std::exchange(other._ref, nullptr);
  }
  return *this;
}

LocalRef<jobject> activity(JNIEnv* env) {
  // SDL hands out a new local reference each time.
  return LocalRef<jobject>(env, static_cast<jobject>(SDL_AndroidGetActivity()));
}

jclass appClass(JNIEnv* env, const char* dottedName) {
  std::lock_guard lock(classesLock);
  // The key is the dotted name exactly as passed. Failed loads return before anything is stored,
  // so a later call tries them again.
  auto found = classes().find(dottedName);
  if (found != classes().end()) return static_cast<jclass>(found->second.get());

  LocalRef<jobject> owner = activity(env);
  if (!owner) {
    failed(env, "no activity");
    log(std::string("JNI: no activity to load ") + dottedName + " from");
    return nullptr;
  }
  LocalRef<jclass> ownerType(env, env->GetObjectClass(owner.get()));
  jmethodID getLoader =
      env->GetMethodID(ownerType.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
  // failed comes first in these tests because it must run even when the result is null: a failed
  // lookup leaves an exception pending, and the next JNI call needs it cleared.
  if (failed(env, "getClassLoader") || !getLoader) return nullptr;
  LocalRef<jobject> loader(env, env->CallObjectMethod(owner.get(), getLoader));
  if (failed(env, "getClassLoader") || !loader) return nullptr;
  LocalRef<jclass> loaderType(env, env->GetObjectClass(loader.get()));
  jmethodID loadClass =
      env->GetMethodID(loaderType.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (failed(env, "loadClass") || !loadClass) return nullptr;
  // ClassLoader.loadClass takes the name with dots, while FindClass wants slashes.
  LocalRef<jstring> name = toJavaString(env, dottedName);
  if (!name) return nullptr;
  LocalRef<jclass> type(
      env, static_cast<jclass>(env->CallObjectMethod(loader.get(), loadClass, name.get())));
  if (failed(env, std::string("loading ") + dottedName) || !type) return nullptr;
  GlobalRef& kept = classes()[dottedName];
  // The local reference dies when this function returns, so the caller gets the kept global one,
  // which also works on other threads.
  kept = GlobalRef(env, type.get());
  return static_cast<jclass>(kept.get());
}

bool failed(JNIEnv* env, std::string_view what) {
  if (!env || !env->ExceptionCheck()) return false;
  // Fetched before the clear, since afterwards the throwable can no longer be asked for. False
  // means only that nothing was thrown, so callers test for a null result separately.
  LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
  // Nothing else may be called into Java while an exception is pending.
  env->ExceptionClear();
  std::string text = thrown ? describe(env, thrown.get()) : std::string();
  log("JNI: Java exception in " + std::string(what) + (text.empty() ? "" : ": " + text));
  return true;
}

LocalRef<jbyteArray> toBytes(JNIEnv* env, std::string_view text) {
  // Empty text gives an array of length 0, so a null result means failure and not emptiness. The
  // size must fit in a jsize, which is a signed 32-bit number.
  LocalRef<jbyteArray> bytes(env, env->NewByteArray(static_cast<jsize>(text.size())));
  if (failed(env, "NewByteArray") || !bytes) return {};
  env->SetByteArrayRegion(bytes.get(), 0, static_cast<jsize>(text.size()),
                          reinterpret_cast<const jbyte*>(text.data()));
  if (failed(env, "SetByteArrayRegion")) return {};
  return bytes;
}

std::string fromBytes(JNIEnv* env, jbyteArray bytes) {
  if (!bytes) return {};
  const jsize length = env->GetArrayLength(bytes);
  std::string text(static_cast<std::size_t>(length), '\0');
  if (length > 0) env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(text.data()));
  if (failed(env, "GetByteArrayRegion")) return {};
  return text;
}

namespace {
// A method of java.lang.String, its class kept in `type`; nullptr when either is missing (and
// logged).
jmethodID stringMethod(JNIEnv* env, LocalRef<jclass>& type, const char* name,
                       const char* signature) {
  // The class goes into the caller's reference so that it stays loaded while the method ID is in
  // use. String is a system class, so FindClass can find it without the activity's loader.
  type = LocalRef<jclass>(env, env->FindClass("java/lang/String"));
  if (failed(env, "java.lang.String") || !type) return nullptr;
  jmethodID method = env->GetMethodID(type.get(), name, signature);
  if (failed(env, "String." + std::string(name))) return nullptr;
  return method;
}
}  // namespace

LocalRef<jstring> toJavaString(JNIEnv* env, std::string_view text) {
  LocalRef<jbyteArray> bytes = toBytes(env, text);
  if (!bytes) return {};
  LocalRef<jclass> stringType;
  jmethodID make = stringMethod(env, stringType, "<init>", "([BLjava/lang/String;)V");
  if (!make) return {};
  LocalRef<jstring> charset = charsetName(env);
  LocalRef<jstring> made(env, static_cast<jstring>(env->NewObject(stringType.get(), make,
                                                                  bytes.get(), charset.get())));
  if (failed(env, "new String")) return {};
  return made;
}

// A null string, an empty one and a failed conversion all come back as "", so callers cannot tell
// them apart.
std::string fromJavaString(JNIEnv* env, jstring text) {
  if (!text) return {};
  LocalRef<jclass> stringType;
  jmethodID getBytes = stringMethod(env, stringType, "getBytes", "(Ljava/lang/String;)[B");
  if (!getBytes) return {};
  LocalRef<jstring> charset = charsetName(env);
  LocalRef<jbyteArray> bytes(
      env, static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset.get())));
  if (failed(env, "String.getBytes")) return {};
  return fromBytes(env, bytes.get());
}

std::string staticText(JNIEnv* env, const char* slashedClass, const char* field) {
  if (!env) return {};
  LocalRef<jclass> type(env, env->FindClass(slashedClass));
  if (failed(env, slashedClass) || !type) return {};
  jfieldID id = env->GetStaticFieldID(type.get(), field, "Ljava/lang/String;");
  if (failed(env, field) || !id) return {};
  // A field that holds null passes through fromJavaString and ends as "".
  LocalRef<jstring> value(env, static_cast<jstring>(env->GetStaticObjectField(type.get(), id)));
  if (failed(env, field)) return {};
  return fromJavaString(env, value.get());
}

}  // namespace platform::android

#endif  // OMBRISK_ANDROID
