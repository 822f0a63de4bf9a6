#include "platform/Log.hpp"

#include <cstdio>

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
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

LogSink setLogSink(LogSink next) {
  LogSink previous = std::move(sink());
  sink() = std::move(next);
  return previous;
}

}  // namespace platform
