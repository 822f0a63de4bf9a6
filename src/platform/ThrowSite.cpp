#include "platform/ThrowSite.hpp"

#include <cstring>
#include <exception>

#if defined(__GLIBC__) && defined(__GLIBCXX__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define OMBRISK_THROW_HOOK 1
#include <dlfcn.h>
#include <execinfo.h>

#include <typeinfo>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define OMBRISK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRISK_ASAN 1
#endif
#endif

namespace platform {

#ifdef OMBRISK_THROW_HOOK

namespace {

// The last few throws of each thread, each with the object it threw.
struct Throw {
  const void* object = nullptr;
  void* thrower = nullptr;  // where the throw returns to, in the function that threw
  int depth = 0;
  void* frames[48];
};
constexpr unsigned notesKept = 8;
thread_local Throw notes[notesKept];
thread_local unsigned nextNote = 0;

// The object of the exception being handled, as the runtime's throw was handed it. An
// exception_ptr of this standard library is that object's address and nothing else.
const void* currentObject() {
  static_assert(sizeof(std::exception_ptr) == sizeof(void*));
  std::exception_ptr current = std::current_exception();
  const void* object = nullptr;
  std::memcpy(&object, &current, sizeof object);
  return object;
}

}  // namespace

std::vector<void*> throwSite() {
  const void* object = currentObject();
  if (!object) return {};
  for (unsigned back = 1; back <= notesKept; ++back) {
    const Throw& note = notes[(nextNote - back) % notesKept];
    if (note.object != object) continue;
    // The stack starts in the hook (and in whatever stands between it and the stack's reader,
    // a sanitizer's wrapper): from the function that threw on is the throw's.
    for (int i = 0; i < note.depth; ++i) {
      if (note.frames[i] == note.thrower) return {note.frames + i, note.frames + note.depth};
    }
    return {};
  }
  return {};
}

}  // namespace platform

#ifdef OMBRISK_ASAN
extern "C" void __asan_handle_no_return();
#endif

// Every throw of the program comes through here first: the stack is noted, then the runtime's
// own throw goes on as ever.
extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                         void (*destroy)(void*)) {
  using RealThrow = void (*)(void*, std::type_info*, void (*)(void*));
  static const RealThrow real = reinterpret_cast<RealThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  platform::Throw& note = platform::notes[platform::nextNote++ % platform::notesKept];
  note.object = object;
  note.thrower = __builtin_return_address(0);
  note.depth = backtrace(note.frames, 48);
#ifdef OMBRISK_ASAN
  // What the address sanitizer's own hook does, in case this one stands in front of it.
  __asan_handle_no_return();
#endif
  real(object, type, destroy);
  __builtin_unreachable();
}

#else

std::vector<void*> throwSite() {
  return {};
}

}  // namespace platform

#endif
