#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Debug lines of the game go through here: to standard output and, once logToFile() has been
// called, to a log file; tests can capture them. Every line is made safe first (logLine()), so
// that text from outside (a server's answer, a damaged file, a parser's message) can neither
// forge lines of its own nor reach a terminal as escape sequences.
void log(std::string_view line);
// An error caught on its way out of a part of the frame: its message, then (called in the catch
// block, on a desktop) the stack of the place that threw it, one frame per line. No stack is
// logged where that place is not known.
void logError(std::string_view message);

// A logged line is cut after this many bytes.
constexpr std::size_t maxLogLineBytes = 4096;
// `text` as one line of the log: control characters written as escapes ("\n", "\r", "\t",
// "\x1b", "\u0085"; the line and paragraph separators too), each invalid UTF-8 sequence replaced
// by U+FFFD, and whatever lies beyond `maxBytes` bytes dropped at a character's edge, with a note
// of how many bytes were left out.
std::string logLine(std::string_view text, std::size_t maxBytes = maxLogLineBytes);

// Replaces the sink (nullptr restores the standard outputs). Returns the previous sink.
// Process-wide because lines come from every layer and thread, including code that runs before
// any engine.
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogSink sink);

// How many runs' log files are kept, and how large one may grow.
constexpr int logFilesKept = 5;
constexpr std::size_t maxLogFileBytes = 1024 * 1024;
// From now on lines (when no sink is set) also go to "ombrisk.log" in `folder`, which is made if
// needed. The earlier runs' files move along first ("ombrisk.log" becomes "ombrisk.log.1" and so
// on), the oldest beyond `logFilesKept` dropped. A file stops at `maxLogFileBytes` with a line
// saying so. Returns the file's path, or an empty one with `error` set when it cannot be opened.
// An empty `folder` closes the file.
std::filesystem::path logToFile(const std::filesystem::path& folder, std::string& error);
// Whether lines (when no sink is set) go to standard output too; on at first.
void logToStandardOutput(bool on);

}  // namespace platform
