#include "platform/Log.hpp"

#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/OutsideData.hpp"
#include "platform/ThrowSite.hpp"

#ifdef OMBRISK_ANDROID
#include <SDL_log.h>
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Where lines go when no sink is set. Lines may come from the HTTP worker's thread too.
struct Outputs {
  std::recursive_mutex mutex;  // a sink that logs again does not deadlock
  LogSink sink;
  bool standardOutput = true;
  std::unique_ptr<std::FILE, FileCloser> file;
  std::size_t fileBytes = 0;
  bool fileFull = false;
};

Outputs& outputs() {
  static Outputs current;
  return current;
}

// The length of the UTF-8 sequence that starts with `lead` (the text is valid UTF-8 already).
std::size_t sequenceLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%0*x", prefix, digits, value);
  out += text;
}

void writeToFile(Outputs& o, const std::string& line) {
  if (!o.file || o.fileFull) return;
  if (o.fileBytes + line.size() + 1 > maxLogFileBytes) {
    o.fileFull = true;
    std::fputs("(the log stops here: this run's file is full)\n", o.file.get());
  } else {
    std::fwrite(line.data(), 1, line.size(), o.file.get());
    std::fputc('\n', o.file.get());
    o.fileBytes += line.size() + 1;
  }
  std::fflush(o.file.get());
}
}  // namespace

std::string logLine(std::string_view text, std::size_t maxBytes) {
  const std::string valid = toValidUtf8(text);
  std::string out;
  out.reserve(std::min(valid.size(), maxBytes) + 16);
  std::size_t i = 0;
  while (i < valid.size()) {
    const auto lead = static_cast<unsigned char>(valid[i]);
    const std::size_t n = sequenceLength(lead);
    std::string piece;
    if (lead < 0x20 || lead == 0x7F) {
      piece = lead == '\n' ? "\\n" : lead == '\r' ? "\\r" : lead == '\t' ? "\\t" : "";
      if (piece.empty()) appendHex(piece, "\\x", lead, 2);
    } else if (n == 2 && lead == 0xC2 && static_cast<unsigned char>(valid[i + 1]) < 0xA0) {
      // C1 controls, U+0080 to U+009F (U+0085 is a line break to some readers).
      appendHex(piece, "\\u", static_cast<unsigned char>(valid[i + 1]), 4);
    } else if (n == 3 && valid.compare(i, 2, "\xE2\x80") == 0 &&
               (valid[i + 2] == '\xA8' || valid[i + 2] == '\xA9')) {
      appendHex(piece, "\\u", valid[i + 2] == '\xA8' ? 0x2028 : 0x2029, 4);
    } else {
      piece = valid.substr(i, n);
    }
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
    i += n;
  }
  if (i < valid.size()) out += " [" + std::to_string(valid.size() - i) + " more bytes left out]";
  return out;
}

void log(std::string_view text) {
  const std::string line = logLine(text);
  Outputs& o = outputs();
  std::lock_guard<std::recursive_mutex> lock(o.mutex);
  if (o.sink) {
    o.sink(line);
    return;
  }
  writeToFile(o, line);
#ifdef OMBRISK_ANDROID
  // Standard output goes nowhere on a phone; SDL's log lands in logcat.
  SDL_Log("%s", line.c_str());
#else
  if (o.standardOutput) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
#endif
}

void logError(std::string_view message) {
  log(message);
  // The stack of the throw, not of this call: the place that caught an error says little. Where
  // the throw's is not known, none is logged rather than a misleading one.
#ifndef __EMSCRIPTEN__
  std::vector<void*> frames = throwSite();
  if (frames.empty()) return;
  if (char** names = backtrace_symbols(frames.data(), int(frames.size()))) {
    for (std::size_t i = 0; i < frames.size(); ++i) log(std::string("    at ") + names[i]);
    std::free(names);
  }
#endif
}

LogSink setLogSink(LogSink next) {
  Outputs& o = outputs();
  std::lock_guard<std::recursive_mutex> lock(o.mutex);
  LogSink previous = std::move(o.sink);
  o.sink = std::move(next);
  return previous;
}

fs::path logToFile(const fs::path& folder, std::string& error) {
  Outputs& o = outputs();
  if (folder.empty()) {
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    o.file.reset();
    return {};
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path file = folder / "ombrisk.log";
  auto numbered = [&file](int n) { return fs::path(file.string() + "." + std::to_string(n)); };
  // The oldest run's file goes, the others move one place along.
  fs::remove(numbered(logFilesKept - 1), ec);
  for (int n = logFilesKept - 2; n >= 1; --n) fs::rename(numbered(n), numbered(n + 1), ec);
  fs::rename(file, numbered(1), ec);
  std::unique_ptr<std::FILE, FileCloser> opened(std::fopen(file.c_str(), "we"));
  if (!opened) {
    error = "cannot write the log file " + file.string();
    return {};
  }
  std::lock_guard<std::recursive_mutex> lock(o.mutex);
  o.file = std::move(opened);
  o.fileBytes = 0;
  o.fileFull = false;
  return file;
}

void logToStandardOutput(bool on) {
  Outputs& o = outputs();
  std::lock_guard<std::recursive_mutex> lock(o.mutex);
  o.standardOutput = on;
}

}  // namespace platform
