#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Debug lines of the game go through here: to standard output by default; tests can capture them.
void log(std::string_view line);
// An error caught on its way out of a part of the frame: its message, then the stack of the
// place that caught it, one frame per line.
void logError(std::string_view message);

// Replaces the sink (nullptr restores standard output). Returns the previous sink. Process-wide
// because lines come from every layer and thread, including code that runs before any engine.
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogSink sink);

}  // namespace platform
