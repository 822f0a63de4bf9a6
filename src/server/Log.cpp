/*
 * Puts the current time before a line and writes it to standard error.
 */
#include "server/Log.hpp"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "server/Text.hpp"

namespace server {

void logLine(const std::string& line) {
  static std::mutex mutex;
  using namespace std::chrono;
  long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  std::string text = isoDate(ms) + " " + line + "\n";
  // The text is built beforehand, so threads wait only for writing.
  std::lock_guard lock(mutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace server
