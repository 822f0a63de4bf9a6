#pragma once

#include <optional>
#include <string>

#include "game/replay/Recording.hpp"

namespace verify {

// Plays a recording's frames through the world alone (no engine, no display) and returns what
// the game came to, or nullopt with `error` set when the recording names a mode the world has
// not.
std::optional<zandrel::ombrisk::replay::Results> replay(
    const zandrel::ombrisk::replay::Recording& recording, std::string& error);

// The results as one JSON object: deaths, kills per kind, quit, score and time (every digit).
std::string json(const zandrel::ombrisk::replay::Results& results);
// A string as a JSON string, quoted and escaped.
std::string quoted(const std::string& text);

}  // namespace verify
