#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Texture.hpp"

namespace engine {

// Decodes the PNG pictures among a list of files ahead, in the list's order, on a few threads of
// its own (up to four, one core left free), while the frames go on; whoever reads the files
// takes each picture when it comes to it, waiting for it if it is not done yet. Decoding is most
// of a start's work and the pictures are independent of one another. A browser's build has no
// threads: there take() decodes each picture itself.
class PictureDecoder {
 public:
  explicit PictureDecoder(std::vector<std::filesystem::path> files);
  // Waits for the pictures being decoded; those not started are left.
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // The regular files of the folders, each folder's sorted by name, folder after folder: the
  // order the asset manager reads them in. A folder that is missing gives nothing.
  static std::vector<std::filesystem::path> filesOf(
      const std::vector<std::filesystem::path>& folders);

  const std::vector<std::filesystem::path>& files() const { return _files; }
  // The picture of file `index` (as Texture::loadPicture reads it, `error` set when it cannot),
  // decoded here if no thread has taken it yet. Each picture is taken once.
  Texture::Surface take(std::size_t index, std::string& error);

 private:
  struct Result {
    bool taken = false;  // a thread, or take(), decodes it
    bool ready = false;
    Texture::Surface surface;
    std::string error;
  };
  void run();

  const std::vector<std::filesystem::path> _files;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<Result> _done;
  std::size_t _next = 0;
  std::atomic<bool> _stopping{false};
  std::vector<std::thread> _threads;
};

}  // namespace engine
