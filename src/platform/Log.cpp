#include "platform/Log.hpp"

#include <cstdio>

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

LogSink setLogSink(LogSink next) {
  LogSink previous = std::move(sink());
  sink() = std::move(next);
  return previous;
}

}  // namespace platform
