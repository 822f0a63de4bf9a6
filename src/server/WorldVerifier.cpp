/*
 * Checks a recording by running it again and comparing outcomes. verify() decodes the bytes,
 * replays the result and compares the replayed results with those the recording carries;
 * differences() only words a mismatch for the client. Decoding and replaying share one error
 * string, so whichever step fails supplies the reason. The summary passed in plays no part.
 */
#include "server/WorldVerifier.hpp"

#include "Replay.hpp"
#include "game/replay/Recording.hpp"

namespace server {

namespace {

namespace replay = zandrel::ombrisk::replay;

// What differs, in one line for the client.
std::string differences(const replay::Results& recorded, const replay::Results& replayed) {
  // The opening ends in a colon, so the final trim only ever removes a separator: scores 120 and
  // 100 alone give "... results: score 120 recorded, 100 replayed".
  std::string out = "the replay reached other results:";
  auto figure = [&](const char* what, const std::string& a, const std::string& b) {
    if (a != b) out += std::string(" ") + what + " " + a + " recorded, " + b + " replayed;";
  };
  figure("score", std::to_string(recorded.score), std::to_string(replayed.score));
  figure("time", std::to_string(recorded.totalTime), std::to_string(replayed.totalTime));
  figure("deaths", std::to_string(recorded.deaths), std::to_string(replayed.deaths));
  if (recorded.kills != replayed.kills) out += " kills differ;";
  if (recorded.quit != replayed.quit) out += " the game ended otherwise;";
  if (out.back() == ';') out.pop_back();
  return out;
}

}  // namespace

std::string WorldVerifier::describe() const {
  return "replays in the service's own process, through the world alone";
}

Verdict WorldVerifier::verify(std::string_view bytes, const Summary&) {
  Verdict v;
  std::string error;
  std::optional<replay::Recording> recording = replay::Recording::decode(bytes, error);
  std::optional<replay::Results> replayed;
  if (recording) replayed = ::verify::replay(*recording, error);
  // Empty both when decoding failed, which skips the replay, and when the replay itself failed;
  // past this point the recording is known to be present.
  if (!replayed) {
    v.outcome = Verdict::Outcome::Bad;
    v.reason = error;
    return v;
  }
  if (*replayed == recording->results) {
    v.outcome = Verdict::Outcome::Match;
  } else {
    v.outcome = Verdict::Outcome::Differ;
    v.reason = differences(recording->results, *replayed);
  }
  return v;
}

}  // namespace server
