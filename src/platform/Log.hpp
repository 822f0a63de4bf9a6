#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Debug lines of the game go through here: to standard output by default; tests can capture them.
void log(std::string_view line);

// Replaces the sink (nullptr restores standard output). Returns the previous sink.
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogSink sink);

}  // namespace platform
