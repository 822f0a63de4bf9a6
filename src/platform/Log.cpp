#include "platform/Log.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <execinfo.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef OMBRISK_ANDROID
#include <SDL_log.h>
#endif

namespace platform {
namespace {
LogSink& sink() {
  static LogSink current;
  return current;
}
}  // namespace

void log(std::string_view line) {
  if (sink()) {
    sink()(line);
    return;
  }
#ifdef OMBRISK_ANDROID
  // Standard output goes nowhere on a phone; SDL's log lands in logcat.
  SDL_Log("%.*s", static_cast<int>(line.size()), line.data());
#else
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
#endif
}

void logError(std::string_view message) {
  log(message);
#ifdef __EMSCRIPTEN__
  // In a browser: the page's own stack, with the game's functions among the script's.
  char text[8192] = {};
  emscripten_get_callstack(EM_LOG_C_STACK | EM_LOG_JS_STACK, text, sizeof text);
  log(text);
#else
  void* frames[64];
  int count = backtrace(frames, 64);
  std::string trace;
  if (char** names = backtrace_symbols(frames, count)) {
    for (int i = 0; i < count; ++i) trace += std::string("    at ") + names[i] + "\n";
    std::free(names);
  }
  log(trace);
#endif
}

LogSink setLogSink(LogSink next) {
  LogSink previous = std::move(sink());
  sink() = std::move(next);
  return previous;
}

}  // namespace platform
