#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/Options.hpp"
#include "server/Verifier.hpp"

namespace server {

// A submitted recording read with the game's own reader, then held to the service's limits:
// the unpacked size, the frames, the game time it claims and the game time a replay would take.
class Submission {
 public:
  // nullopt with `error` set for anything that is not a recording to replay here.
  static std::optional<Summary> read(std::string_view bytes, const Limits& limits,
                                     std::string& error);
  // The id of the entry a recording makes (Summary::id): packed again in the standard way and
  // hashed. Call only on bytes that read() took; empty if they are not a recording.
  static std::string entryId(std::string_view bytes);
};

}  // namespace server
