/*
 * Loads folders of pictures, sounds and music and hands them out by name. A queued load runs as a
 * chain of juggler calls: step() repeats work() within a time budget, and work() either reads one
 * file or packs a piece of the folder just read. Pictures wait in _pending, move into a Packing
 * while their atlas pages are built, and become textures in finishPacking(). The Group left behind
 * lets reloadTextures() rebuild those pages from the files. loadQueueNow() takes the same route in
 * a single call.
 */
#include "engine/AssetManager.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/Atlas.hpp"
#include "engine/Juggler.hpp"
#include "engine/PictureDecoder.hpp"
#include "platform/Log.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string lowerExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  // The lambda takes an unsigned char because std::tolower is undefined for the negative values a
  // plain char may hold; ".PNG" becomes ".png".
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

// A picture's name and how many of its pixels make a point: "name.png" is stored at twice its
// point size, "name@1x.png" at its point size, "name@0.5x.png" at half of it.
std::string pictureName(const fs::path& file) {
  std::string name = file.stem().string();
  // The size check keeps a file called just "@1x.png" from ending up with an empty name; "ship@1x"
  // becomes "ship".
  if (name.size() > 3 && name.ends_with("@1x")) name.resize(name.size() - 3);
  if (name.size() > 5 && name.ends_with("@0.5x")) name.resize(name.size() - 5);
  return name;
}

float pictureScale(const fs::path& file) {
  const std::string name = file.stem().string();
  if (name.size() > 3 && name.ends_with("@1x")) return 1;
  if (name.size() > 5 && name.ends_with("@0.5x")) return 0.5f;
  return 2;
}
}  // namespace

// What is kept of a packed folder. Index i means the same picture in all three lists and in the
// atlas's spots, so entries must never be dropped or reordered on their own.
struct AssetManager::Group {
  std::unique_ptr<Atlas> atlas;
  std::vector<std::string> names;
  std::vector<fs::path> files;
  std::vector<float> scales;
};

// A folder's pictures being packed: its pages are built a piece at a time.
struct AssetManager::Packing {
  // The upload is given bare pointers to these surfaces, so they must live as long as it does.
  // Declared first, they are destroyed last.
  std::vector<Pending> pending;
  std::unique_ptr<Group> group;
  std::unique_ptr<Atlas::Upload> upload;
};

AssetManager::AssetManager(SDL_Renderer* renderer, platform::Audio* audio)
    : _renderer(renderer), _audio(audio) {
  _placeholder = Texture::placeholder(renderer);
}

AssetManager::~AssetManager() = default;

void AssetManager::adoptDecoder(std::unique_ptr<PictureDecoder> decoder) {
  // Refused during a load, because loadNext() takes pictures by their index in the current file
  // list; a refused decoder is destroyed on return.
  if (!_loading) _decoder = std::move(decoder);
}

void AssetManager::setStepBudget(double milliseconds, std::function<double()> clockMs) {
  // A budget of 0 still gets one piece of work done per step, since step() checks the time only
  // after working.
  _stepBudgetMs = std::max(0.0, milliseconds);
  _clockMs = std::move(clockMs);
}

void AssetManager::enqueue(const fs::path& folder) {
  _folders.push_back(folder);
}

void AssetManager::loadQueue(Juggler& juggler, std::function<void(double)> onProgress) {
  // A packing left from before must end here: the counters restart below, and work() would
  // otherwise take it for the first pack of the new load.
  finishPackingNow();
  _juggler = &juggler;
  _onProgress = std::move(onProgress);
  _files.clear();
  _folderEnds.clear();
  _loaded = 0;
  for (const fs::path& folder : _folders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      platform::log("asset folder missing: " + folder.string());
      continue;
    }
    const std::vector<fs::path> inFolder = PictureDecoder::filesOf({folder});
    _files.insert(_files.end(), inFolder.begin(), inFolder.end());
    // Ends are running totals: folders of 3, 0 and 4 files give 3, 3 and 7.
    _folderEnds.push_back(_files.size());
  }
  _folders.clear();
  _packDue = false;
  _packsDone = 0;
  _packsTotal = 0;
  for (std::size_t i = 0; i < _folderEnds.size(); ++i) {
    const std::size_t start = i == 0 ? 0 : _folderEnds[i - 1];
    // An empty folder never triggers a pack in work(), so it must not be counted; ends of 3, 3 and
    // 7 make two packs.
    if (_folderEnds[i] > start) ++_packsTotal;
  }
  _loading = true;
  // A decoder started earlier on the same files (before the window opened) goes on; any other
  // is replaced.
  if (!_decoder || _decoder->files() != _files) _decoder = std::make_unique<PictureDecoder>(_files);
  _juggler->delayedCall(
      0, [this] { step(); }, _life);
}

void AssetManager::step() {
  // Each frame works until its budget is spent, one piece at least, so that the frames go on
  // at the display's rate while the loading takes as few of them as it can.
  auto now = [this] {
    if (_clockMs) return _clockMs();
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  const double begin = now();
  bool done = false;
  do {
    done = work();
  } while (!done && now() - begin < _stepBudgetMs);
  // Each folder's packing counts as one more file done.
  const double packing = _packing ? _packing->upload->progress() : 0.0;
  // With 7 files read, one of two packs done and the second half uploaded, this is (7 + 1 + 0.5) /
  // 9, about 0.94. The fixed 1.0 at the end also avoids dividing zero by zero when there was
  // nothing to load.
  const double ratio =
      done ? 1.0 : (double(_loaded + _packsDone) + packing) / double(_files.size() + _packsTotal);
  if (done) {
    // This state is cleared before the report, because the callback may start the next load, and
    // clearing it afterwards would wipe out that load's flag and decoder.
    _loading = false;
    _decoder.reset();
  }
  // The callback may start more work; schedule the next step first.
  if (!done)
    _juggler->delayedCall(
        0, [this] { step(); }, _life);
  // Called through a copy: a report of the end may queue and start the next loading, which
  // replaces the callback while it runs.
  if (auto report = _onProgress) report(ratio);
}

bool AssetManager::work() {
  // A folder's pictures are packed once the folder is read, before the next folder.
  if (_packDue) {
    if (!_packing) _packing = startPacking();
    // A folder without readable pictures gives no packing. It still counts as a finished pack,
    // which keeps _packsDone in line with _packsTotal.
    if (!_packing || _packing->upload->step(packBytesPerPiece)) {
      finishPacking();
      _packDue = false;
      ++_packsDone;
    }
  } else if (_loaded < _files.size()) {
    loadNext();
    if (std::find(_folderEnds.begin(), _folderEnds.end(), _loaded) != _folderEnds.end())
      _packDue = true;
  }
  return _loaded >= _files.size() && !_packDue;
}

void AssetManager::loadNext() {
  // The index moves on before the file is read, so an unreadable picture is logged and passed over
  // instead of being tried again.
  const std::size_t index = _loaded++;
  const fs::path& file = _files[index];
  if (lowerExtension(file) != ".png" || !_decoder) {
    loadFile(file);
    return;
  }
  std::string error;
  Surface surface = _decoder->take(index, error);
  if (!surface) {
    platform::log("cannot read texture " + error);
    return;
  }
  _pending.push_back({pictureName(file), file, pictureScale(file), std::move(surface)});
}

void AssetManager::loadQueueNow() {
  for (const fs::path& folder : _folders) {
    std::error_code ec;
    std::vector<fs::path> inFolder;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.is_regular_file()) inFolder.push_back(entry.path());
    }
    if (ec) platform::log("asset folder missing: " + folder.string());
    std::sort(inFolder.begin(), inFolder.end());
    for (const auto& f : inFolder) loadFile(f);
    packPending();
  }
  _folders.clear();
}

void AssetManager::loadFile(const fs::path& file) {
  std::string ext = lowerExtension(file);
  std::string name = file.stem().string();
  if (ext == ".png") {
    std::string error;
    Surface surface = Texture::loadPicture(file, error);
    if (!surface) {
      platform::log("cannot read texture " + error);
      return;
    }
    // The picture cannot be drawn yet: it gets its texture only when the pending ones are packed.
    _pending.push_back({pictureName(file), file, pictureScale(file), std::move(surface)});
  } else if (ext == ".wav") {
    if (!_audio) return;
    if (auto chunk = _audio->loadChunk(file.string())) _chunks[name] = std::move(chunk);
  } else if (ext == ".ogg") {
    if (!_audio) return;
    if (auto music = _audio->loadMusic(file.string())) {
      // playSound() was asked for this music before it was loaded and reserved a channel; it
      // starts now on that channel, so the handle given out then still controls it.
      if (_lateMusic.name == name) {
        _audio->playMusic(music.get(), _lateMusic.repeat, _lateMusic.volume, _lateMusic.channel);
        _lateMusic = {};
      }
      _musics[name] = std::move(music);
    }
  }
}

void AssetManager::packPending() {
  // A packing under way holds pictures read before these: it ends first.
  finishPackingNow();
  _packing = startPacking();
  finishPackingNow();
}

void AssetManager::finishPackingNow() {
  // An unlimited byte allowance lets the upload run to its end in one call.
  if (_packing) _packing->upload->step(std::numeric_limits<std::size_t>::max());
  finishPacking();
}

std::unique_ptr<AssetManager::Packing> AssetManager::startPacking() {
  if (_pending.empty()) return nullptr;
  auto packing = std::make_unique<Packing>();
  packing->pending = std::move(_pending);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before new pictures
  // are added.
  _pending.clear();
  std::vector<std::pair<int, int>> sizes;
  for (const Pending& p : packing->pending) sizes.emplace_back(p.surface->w, p.surface->h);
  packing->group = std::make_unique<Group>();
  packing->group->atlas = std::make_unique<Atlas>(sizes, Atlas::pageSideFor(_renderer));
  startUpload(*packing);
  return packing;
}

void AssetManager::startUpload(Packing& packing) {
  std::vector<SDL_Surface*> pictures;
  for (const Pending& p : packing.pending) pictures.push_back(p.surface.get());
  packing.upload =
      std::make_unique<Atlas::Upload>(*packing.group->atlas, _renderer, std::move(pictures));
}

void AssetManager::finishPacking() {
  if (!_packing) return;
  // The packing leaves the member first, so _packing is already empty while its pictures are
  // registered.
  std::unique_ptr<Packing> packing = std::move(_packing);
  const std::vector<Pending>& pending = packing->pending;
  std::unique_ptr<Group> group = std::move(packing->group);
  const std::vector<Texture::Shared> pages = packing->upload->take();
  // Equals the position the group gets from the push_back at the end; nothing may be added to
  // _groups in between.
  const std::size_t groupIndex = _groups.size();
  for (const Pending& p : pending) {
    group->names.push_back(p.name);
    group->files.push_back(p.file);
    group->scales.push_back(p.scale);
  }
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const Pending& p = pending[i];
    const Atlas::Spot& spot = group->atlas->spots()[i];
    std::unique_ptr<Texture> texture;
    // A negative page marks a picture that has no place on the atlas pages; it gets a texture of
    // its own.
    if (spot.page >= 0) {
      if (pages[spot.page])
        texture = std::make_unique<Texture>(pages[spot.page], group->atlas->placement(i),
                                            p.surface->w, p.surface->h, p.scale);
    } else {
      texture = Texture::fromSurface(_renderer, p.surface.get(), p.scale);
      if (texture) texture->setLinearFiltering(true);
    }
    if (!texture) {
      platform::log("cannot read texture " + p.file.string() + ": " + SDL_GetError());
      continue;
    }
    // Only the parts that are not wholly clear are drawn (Painter::drawPicture).
    texture->setMesh(TightMesh::of(p.surface.get()));
    // A name read again keeps its Texture object, so images drawing it follow.
    auto& slot = _textures[p.name];
    if (slot) {
      slot->replaceWith(std::move(*texture));
    } else {
      slot = std::move(texture);
    }
    // A name stands in just one of these two maps, which tells reloadTextures() how to rebuild it.
    // The other entry is erased because a later file of the same name may have been placed
    // differently.
    if (spot.page >= 0) {
      _packedIn[p.name] = groupIndex;
      _textureFiles.erase(p.name);
    } else {
      _packedIn.erase(p.name);
      _textureFiles[p.name] = p.file;
    }
  }
  _groups.push_back(std::move(group));
}

// Makes the textures again from their files. New contents go into the existing Texture objects, so
// pointers handed out by texture() stay good.
void AssetManager::reloadTextures() {
  for (auto& [name, file] : _textureFiles) {
    std::string error;
    Surface surface = Texture::loadPicture(file, error);
    auto it = _textures.find(name);
    if (!surface || it == _textures.end()) continue;
    if (auto fresh = Texture::fromSurface(_renderer, surface.get(), it->second->scale())) {
      it->second->replaceWith(std::move(*fresh));
      it->second->setLinearFiltering(true);
    }
  }
  // The pages are built again from the files, each picture at the spot it had.
  for (std::size_t g = 0; g < _groups.size(); ++g) {
    Group& group = *_groups[g];
    std::vector<Surface> surfaces;
    std::vector<SDL_Surface*> pictures;
    for (const fs::path& file : group.files) {
      std::string error;
      surfaces.push_back(Texture::loadPicture(file, error));
      // A failed read still adds a null entry, so that later pictures keep their index.
      pictures.push_back(surfaces.back().get());
    }
    const std::vector<Texture::Shared> pages = group.atlas->upload(_renderer, pictures);
    for (std::size_t i = 0; i < group.names.size(); ++i) {
      const Atlas::Spot& spot = group.atlas->spots()[i];
      auto owner = _packedIn.find(group.names[i]);
      auto it = _textures.find(group.names[i]);
      // The owner check matters when a name was packed twice: if "ship" is in groups 0 and 2, only
      // group 2 may refresh it, or the older picture could come back.
      if (spot.page < 0 || !pages[spot.page] || !surfaces[i] || owner == _packedIn.end() ||
          owner->second != g || it == _textures.end())
        continue;
      Texture fresh(pages[spot.page], group.atlas->placement(i), surfaces[i]->w, surfaces[i]->h,
                    group.scales[i]);
      it->second->replaceWith(std::move(fresh));
    }
  }
  if (auto fresh = Texture::placeholder(_renderer); fresh && _placeholder)
    _placeholder->replaceWith(std::move(*fresh));
  // A folder being packed starts its pages again from its pictures, and is finished at once: a
  // reset's frame is a long one anyway.
  if (_packing) {
    startUpload(*_packing);
    finishPackingNow();
  }
}

const Texture* AssetManager::texture(const std::string& name) {
  auto it = _textures.find(name);
  if (it != _textures.end()) return it->second.get();
  // An announced picture gets a clear texture of its expected size, stored under its name. When
  // the file arrives, finishPacking() fills that same object, so images already using it show the
  // real picture.
  if (auto expected = _expectedPictures.find(name); expected != _expectedPictures.end()) {
    const int w = std::max(1, int(std::lround(expected->second.width)));
    const int h = std::max(1, int(std::lround(expected->second.height)));
    if (auto clear = Texture::solid(_renderer, w, h, 0x00000000u))
      return (_textures[name] = std::move(clear)).get();
  }
  // insert() reports whether the name is new, so each missing picture is logged once.
  if (_reportedMissing.insert(name).second) platform::log("missing texture: " + name);
  return _placeholder.get();
}

std::vector<std::string> AssetManager::textureNames() const {
  std::vector<std::string> names;
  for (const auto& [name, texture] : _textures) names.push_back(name);
  return names;
}

const Texture* AssetManager::addTexture(const std::string& name, std::unique_ptr<Texture> texture) {
  // Not from a file: a device reset leaves it as it is.
  _packedIn.erase(name);
  _textureFiles.erase(name);
  auto& slot = _textures[name];
  // The old object is destroyed here, unlike in finishPacking(), so earlier pointers for this name
  // must not be used afterwards.
  slot = std::move(texture);
  return slot.get();
}

platform::SoundChannel AssetManager::playSound(const std::string& name, int repeat, float volume) {
  if (!_audio || !_audio->open()) return {};
  if (auto it = _chunks.find(name); it != _chunks.end()) {
    const auto limit = _voices.find(name);
    return _audio->play(it->second.get(), repeat, volume,
                        limit == _voices.end() ? platform::Audio::voicesPerSound : limit->second);
  }
  if (auto it = _musics.find(name); it != _musics.end())
    return _audio->playMusic(it->second.get(), repeat, volume);
  if (_expectedMusics.count(name)) {
    // There is room for one late request; asking for another unloaded music replaces it.
    _lateMusic = {name, repeat, volume, _audio->reserveMusic()};
    return _lateMusic.channel;
  }
  if (_expectedSounds.count(name)) return {};
  // The prefix keeps a sound and a picture of the same name apart in the shared set.
  if (_reportedMissing.insert("sound:" + name).second) platform::log("missing sound: " + name);
  return {};
}

void AssetManager::expectPictures(const std::vector<ExpectedPicture>& pictures) {
  for (const ExpectedPicture& picture : pictures)
    if (!_textures.count(picture.name)) _expectedPictures[picture.name] = picture;
}

void AssetManager::expectSounds(const std::vector<std::string>& fileNames) {
  for (const std::string& file : fileNames) {
    const fs::path path(file);
    std::string ext = lowerExtension(path);
    // The stem is the key loadFile() stores under, so "loop4.ogg" is expected as "loop4".
    if (ext == ".ogg") _expectedMusics.insert(path.stem().string());
    if (ext == ".wav" || ext == ".ogg") _expectedSounds.insert(path.stem().string());
  }
}

void AssetManager::stop(const platform::SoundChannel& channel) {
  if (_audio) _audio->stop(channel);
}

}  // namespace engine
