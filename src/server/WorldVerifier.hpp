#pragma once

#include "server/Verifier.hpp"

namespace server {

// Verifies in the service's own process: the recording's frames are stepped through the world
// alone (the same world the game plays, with no engine and no display), and the results it comes
// to are compared with the recorded ones. How long one takes is bounded by the game time the
// limits let a recording take.
class WorldVerifier : public Verifier {
 public:
  Verdict verify(std::string_view bytes, const Summary& summary) override;
  std::string describe() const override;
};

}  // namespace server
