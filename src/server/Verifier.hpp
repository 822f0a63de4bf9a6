#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// What a recording says about itself, read before it is replayed.
struct Summary {
  // The SHA-256 of the recording in its own standard packing: the same game is the same entry
  // however its file was packed. Worked out (Submission::entryId) only for a game to enter.
  std::string id;
  // The SHA-256 of the file as it came: the entry's id when the file is in the standard packing,
  // as the game writes it.
  std::string fileId;
  std::string mode;  // the catalogue name ("Duzevivaz")
  long long score = 0;
  double gameTime = 0;  // seconds of play the results claim
  std::uint64_t frames = 0;
  double replaySeconds = 0;  // the sum of the recorded steps: what a replay has to simulate
};

struct Verdict {
  enum class Outcome {
    Match,   // the replay reached the recorded results
    Differ,  // it reached others
    Bad,     // not a recording this build can replay
    Failed,  // the check itself could not be made (time-out, no program): try again later
  };
  Outcome outcome = Outcome::Failed;
  std::string reason;  // for anything but a match, one line for the client
  Summary summary;     // what the recording claims, once it has been read
};

// Replays a recording and says whether it reaches the results it claims. Called from several
// threads at once.
class Verifier {
 public:
  virtual ~Verifier() = default;
  // `bytes` is the whole file as received, `summary` what its header says (already checked
  // against the limits).
  virtual Verdict verify(std::string_view bytes, const Summary& summary) = 0;
  // One line for the log at start-up: what replays the games.
  virtual std::string describe() const = 0;
};

}  // namespace server
