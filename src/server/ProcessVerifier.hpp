#pragma once

#include <atomic>
#include <string>

#include "server/Verifier.hpp"

namespace server {

// Verifies by running the game's own headless replay in a process of its own:
//   ombrisk --headless --replay FILE --report R.json --storage DIR
// whose exit code says 0 for the same results, 3 for others and 1 for a file it refuses. Each
// run gets a throw-away folder (the file, the report, a storage the game may write) and is
// killed when it takes longer than the time-out.
class ProcessVerifier : public Verifier {
 public:
  // `program` is the game binary; `scratch` a folder for the runs' throw-away folders.
  ProcessVerifier(std::string program, std::string scratch, double timeoutSeconds);

  Verdict verify(std::string_view bytes, const Summary& summary) override;
  std::string describe() const override;

  // The game binary beside `self` (this program's own path), or "" when there is none.
  static std::string besideSelf(const std::string& name);

 private:
  std::string _program;
  std::string _scratch;
  double _timeout;
  std::atomic<unsigned long> _runs{0};
};

}  // namespace server
