/*
 * Shares a list of pictures between worker threads and take() through one table, _done, guarded by
 * _mutex. Whoever first sets an entry's taken flag decodes that picture, with the lock released. A
 * worker then stores surface and error, sets ready and notifies; take() waits for that and moves
 * the result out. Entries no worker has claimed, among them files not named .png, are decoded by
 * take() on its caller's thread.
 */
#include "engine/PictureDecoder.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
bool isPng(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".png";
}
}  // namespace

PictureDecoder::PictureDecoder(std::vector<fs::path> files)
    : _files(std::move(files)), _done(_files.size()) {
#ifndef __EMSCRIPTEN__
  // SDL_image sets its PNG reader up on first use, which is not safe from several threads at
  // once: it is set up here, before them.
  IMG_Init(IMG_INIT_PNG);
  const std::size_t pictures = std::size_t(std::count_if(_files.begin(), _files.end(), isPng));
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // With 8 cores and 100 pictures this is min(7, 4, 100) = 4; one or two cores give 1, and a list
  // without PNG files gives 0.
  const std::size_t threads = std::min<std::size_t>({cores > 1 ? cores - 1 : 1, 4, pictures});
  try {
    for (std::size_t i = 0; i < threads; ++i) _threads.emplace_back([this] { run(); });
  } catch (const std::system_error&) {
    // Without threads of its own, each picture is decoded when it is taken.
  }
#endif
}

PictureDecoder::~PictureDecoder() {
  // Must come before the joins: run() looks at it before each claim, and would otherwise work
  // through the whole list first.
  _stopping = true;
  for (std::thread& thread : _threads) thread.join();
}

std::vector<fs::path> PictureDecoder::filesOf(const std::vector<fs::path>& folders) {
  std::vector<fs::path> files;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    std::vector<fs::path> inFolder;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.is_regular_file(ec)) inFolder.push_back(entry.path());
    // A directory is listed in no particular order; sorting keeps the indexes the same from run to
    // run.
    std::sort(inFolder.begin(), inFolder.end());
    files.insert(files.end(), inFolder.begin(), inFolder.end());
  }
  return files;
}

Texture::Surface PictureDecoder::take(std::size_t index, std::string& error) {
  if (index >= _files.size()) return nullptr;
  std::unique_lock lock(_mutex);
  if (!_done[index].taken) {
    _done[index].taken = true;
    lock.unlock();
    return Texture::loadPicture(_files[index], error);
  }
  // The predicate covers a result that was ready before the wait and wake-ups meant for another
  // picture. Nothing but run() sets ready, so an index must not be taken twice.
  _changed.wait(lock, [&] { return _done[index].ready; });
  error = std::move(_done[index].error);
  return std::move(_done[index].surface);
}

void PictureDecoder::run() {
  for (;;) {
    std::size_t index = 0;
    {
      std::lock_guard lock(_mutex);
      while (_next < _files.size() && (_done[_next].taken || !isPng(_files[_next]))) ++_next;
      if (_stopping || _next >= _files.size()) return;
      index = _next++;
      _done[index].taken = true;
    }
    std::string error;
    Texture::Surface surface = Texture::loadPicture(_files[index], error);
    {
      std::lock_guard lock(_mutex);
      _done[index].surface = std::move(surface);
      _done[index].error = std::move(error);
      _done[index].ready = true;
    }
    _changed.notify_all();
  }
}

}  // namespace engine
