#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Texture.hpp"
#include "platform/Audio.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Juggler;
class PictureDecoder;

// Loads the game's pictures and sounds from folders and serves them by file base name, whatever
// folder they came from. Pictures are stored at twice their point size ("name.png"); a picture
// saved at its point size is named "name@1x.png", one at half of it "name@0.5x.png". A missing or
// unreadable file, or a picture larger than Texture::maxPictureSide a side, is logged by name and
// served as a visible placeholder picture, or as silence.
//
// The pictures of each folder are packed onto a few atlas pages once the folder is read (a
// folder's pictures are served from then on), so that a frame costs about one draw call per page
// and blend mode. A texture is then a region of its page; its size and coordinates stay those of
// the picture.
class AssetManager {
 public:
  // Both are borrowed; either may be nullptr (no pictures / no sound).
  AssetManager(SDL_Renderer* renderer, platform::Audio* audio);
  ~AssetManager();

  void enqueue(const std::filesystem::path& folder);
  // Loads the queued folders a few files per frame of `juggler` (an engine's, borrowed until
  // the loading ends), and packs each folder's pictures in frames of their own, a few
  // megabytes of page work each, reporting the ratio done (0..1) after each step; the last
  // report is exactly 1. With nothing queued it reports 1 on the next frame.
  void loadQueue(Juggler& juggler, std::function<void(double)> onProgress);
  // Loads everything queued at once (tools and tests).
  void loadQueueNow();
  bool loading() const { return _loading; }
  // How long each frame of the loading works at most, in milliseconds (by default 8: the frame
  // still shows the bar's progress at the display's rate). A frame always does one piece of work,
  // a file read or a piece of a folder's packing; 0 makes every frame do exactly one. `clockMs`
  // reads the time (tests); empty: the steady clock.
  void setStepBudget(double milliseconds, std::function<double()> clockMs = {});
  // A decoder started before this manager could be (before the window opened) on the files the
  // next loadQueue() will read; it is taken over if its files are those. Ignored while loading.
  void adoptDecoder(std::unique_ptr<PictureDecoder> decoder);

  // Never nullptr: an unknown name gets the placeholder (logged once per name).
  const Texture* texture(const std::string& name);
  bool hasTexture(const std::string& name) const {
    return _textures.count(name) != 0 || _expectedPictures.count(name) != 0;
  }
  // Pictures that will be loaded later (the browser fetches them after the first frame), by
  // name with their size in points: until one has come it is served as a clear picture of
  // that size, whose object takes the picture in place when it is loaded.
  struct ExpectedPicture {
    std::string name;
    float width = 0, height = 0;
  };
  void expectPictures(const std::vector<ExpectedPicture>& pictures);
  std::vector<std::string> textureNames() const;
  // Uploads every loaded picture again from its file, keeping the Texture objects; for a
  // renderer that lost its textures (a device reset).
  void reloadTextures();
  // Adds a texture under a name (generated pictures, tests).
  const Texture* addTexture(const std::string& name, std::unique_ptr<Texture> texture);

  // Plays a sound from its start `repeat` times (0 or 1: once) at volume 0..1; an unknown name
  // plays nothing and returns an invalid channel.
  platform::SoundChannel playSound(const std::string& name, int repeat = 0, float volume = 1);
  // At most `voices` playbacks of that effect at once; a start beyond them is dropped.
  void setVoices(const std::string& name, int voices) { _voices[name] = voices; }
  // Sounds that will be loaded later (file names, "loop2.ogg"): the browser fetches them after
  // the first frame. Playing such a music before it has come returns its channel at once, and
  // the music starts there when it is loaded, unless the channel was stopped first; such an
  // effect plays nothing until it has come, and neither is reported missing.
  void expectSounds(const std::vector<std::string>& fileNames);
  // Whether a music plays now.
  bool musicPlaying() const { return _audio && _audio->musicPlaying(); }
  void stop(const platform::SoundChannel& channel);

 private:
  using Surface = Texture::Surface;
  // A picture read from its file, waiting for the rest of its folder to be packed with it.
  struct Pending {
    std::string name;
    std::filesystem::path file;
    float scale;
    Surface surface;
  };
  // The pictures packed together, kept to build the pages again after a device reset.
  struct Group;
  struct Packing;

  void loadFile(const std::filesystem::path& file);
  // Packs the pictures read since the last packing, at once.
  void packPending();
  // Lays out the pictures read since the last packing (nullptr when there are none); their
  // pages are then built over steps, and finishing serves the pictures from them.
  std::unique_ptr<Packing> startPacking();
  // Starts building the packing's pages from its pictures (again, after a device reset).
  void startUpload(Packing& packing);
  void finishPacking();
  void finishPackingNow();
  void step();
  // One piece of the loading's work: a file, or a piece of a packing. Returns whether all of it
  // is done.
  bool work();
  // Reads the next file, its picture decoded ahead off this thread where that can be.
  void loadNext();

  SDL_Renderer* _renderer;  // borrowed from the app
  platform::Audio* _audio;  // borrowed from the app
  std::vector<std::filesystem::path> _folders;
  std::vector<std::filesystem::path> _files;
  std::size_t _loaded = 0;
  bool _loading = false;
  double _stepBudgetMs = 8;
  std::function<double()> _clockMs;
  bool _packDue = false;  // the folder just read is packed in the next pieces of work
  // Pixel bytes of page work per piece while packing (a millisecond or two).
  static constexpr std::size_t packBytesPerPiece = 1 << 20;
  // The pictures of the queue, decoded ahead on threads of their own.
  std::unique_ptr<PictureDecoder> _decoder;
  std::unique_ptr<Packing> _packing;
  std::size_t _packsDone = 0, _packsTotal = 0;
  std::function<void(double)> _onProgress;
  std::map<std::string, std::unique_ptr<Texture>> _textures;
  std::map<std::string, std::filesystem::path> _textureFiles;  // pictures left alone
  std::vector<Pending> _pending;
  std::vector<std::unique_ptr<Group>> _groups;
  std::map<std::string, std::size_t> _packedIn;  // name -> group
  std::vector<std::size_t> _folderEnds;          // of the loading queue, in _files
  std::map<std::string, platform::Audio::Chunk> _chunks;
  std::map<std::string, platform::Audio::Music> _musics;
  std::map<std::string, int> _voices;
  std::unique_ptr<Texture> _placeholder;
  std::set<std::string> _reportedMissing;
  std::set<std::string> _expectedSounds, _expectedMusics;
  std::map<std::string, ExpectedPicture> _expectedPictures;
  // The music asked for before it had come, started when it is loaded.
  struct LateMusic {
    std::string name;
    int repeat = 0;
    float volume = 1;
    platform::SoundChannel channel;
  };
  LateMusic _lateMusic;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
  Juggler* _juggler = nullptr;  // borrowed while loading
};

}  // namespace engine
