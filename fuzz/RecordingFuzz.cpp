// Feeds arbitrary bytes to the recording reader. An input that starts like a recording file is
// read as a whole file (header, packing, body); any other input is taken as the unpacked body and
// put behind a valid header, so that the body's reader is reached without the packing in the way.
// Whatever is read must come back the same when written and read again.
#include <cstdint>
#include <string_view>

#include "RecordingChecks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!recording_checks::readsBackTheSame(recording_checks::asRecordingFile(input)))
    __builtin_trap();
  return 0;
}
