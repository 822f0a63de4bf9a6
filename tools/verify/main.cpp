// ombrisk-verify FILE...: replays each recording through the world alone and prints one JSON
// line per file with the results it recorded and those it replays to. Exit code 0 when every
// file replays to its recorded results, 3 when one does not, 1 when one cannot be read.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Replay.hpp"

namespace {

// A recording is a few hundred kilobytes at most; anything far larger is not one.
constexpr std::streamoff largestFile = 64 << 20;

bool readFile(const char* path, std::string& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || size > largestFile) {
    error = size < 0 ? "cannot be read" : "too large for a recording";
    return false;
  }
  bytes.resize(std::size_t(size));
  in.seekg(0);
  if (!in.read(bytes.data(), size)) {
    error = "cannot be read";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ombrisk-verify FILE...\n");
    return 1;
  }
  bool bad = false, differs = false;
  for (int i = 1; i < argc; ++i) {
    const std::string file = verify::quoted(argv[i]);
    std::string bytes, error;
    std::optional<zandrel::ombrisk::replay::Recording> recording;
    if (readFile(argv[i], bytes, error)) {
      recording = zandrel::ombrisk::replay::Recording::decode(bytes, error);
    }
    std::optional<zandrel::ombrisk::replay::Results> replayed;
    const auto start = std::chrono::steady_clock::now();
    if (recording) replayed = verify::replay(*recording, error);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!replayed) {
      std::printf("{\"file\":%s,\"error\":%s}\n", file.c_str(), verify::quoted(error).c_str());
      bad = true;
      continue;
    }
    const bool same = *replayed == recording->results;
    differs = differs || !same;
    std::printf(
        "{\"file\":%s,\"mode\":%s,\"frames\":%zu,\"same\":%s,\"recorded\":%s,\"replayed\":%s,"
        "\"seconds\":%.3f}\n",
        file.c_str(), verify::quoted(recording->mode).c_str(), recording->frames.size(),
        same ? "true" : "false", verify::json(recording->results).c_str(),
        verify::json(*replayed).c_str(), seconds);
  }
  std::fflush(stdout);
  return bad ? 1 : differs ? 3 : 0;
}
