#include "engine/AssetManager.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/Juggler.hpp"
#include "platform/Log.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string lowerExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}
}  // namespace

AssetManager::AssetManager(SDL_Renderer* renderer, platform::Audio* audio) : _renderer(renderer), _audio(audio) {
  _placeholder = Texture::placeholder(renderer);
}

AssetManager::~AssetManager() = default;

void AssetManager::enqueue(const fs::path& folder) { _folders.push_back(folder); }

void AssetManager::loadQueue(std::function<void(double)> onProgress) {
  _onProgress = std::move(onProgress);
  _files.clear();
  _loaded = 0;
  for (const fs::path& folder : _folders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      platform::log("asset folder missing: " + folder.string());
      continue;
    }
    std::vector<fs::path> inFolder;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.is_regular_file()) inFolder.push_back(entry.path());
    }
    std::sort(inFolder.begin(), inFolder.end());
    _files.insert(_files.end(), inFolder.begin(), inFolder.end());
  }
  _folders.clear();
  _loading = true;
  juggler().delayedCall(0, [this] { step(); }, _life);
}

void AssetManager::step() {
  for (int i = 0; i < _filesPerStep && _loaded < _files.size(); ++i) loadFile(_files[_loaded++]);
  bool done = _loaded >= _files.size();
  double ratio = done ? 1.0 : double(_loaded) / double(_files.size());
  if (done) _loading = false;
  // The callback may start more work; schedule the next step first.
  if (!done) juggler().delayedCall(0, [this] { step(); }, _life);
  if (_onProgress) _onProgress(ratio);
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
  }
  _folders.clear();
}

void AssetManager::loadFile(const fs::path& file) {
  std::string ext = lowerExtension(file);
  std::string name = file.stem().string();
  if (ext == ".png") {
    float scale = 2;
    if (name.size() > 3 && name.ends_with("@1x")) {
      name.resize(name.size() - 3);
      scale = 1;
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(IMG_Load(file.string().c_str()), SDL_FreeSurface);
    std::unique_ptr<Texture> texture;
    if (surface) texture = Texture::fromSurface(_renderer, surface.get(), scale);
    if (!texture) {
      platform::log("cannot read texture " + file.string() + ": " + IMG_GetError());
      return;
    }
    texture->setLinearFiltering(true);
    _textures[name] = std::move(texture);
    _textureFiles[name] = file;
  } else if (ext == ".wav") {
    if (!_audio) return;
    if (auto chunk = _audio->loadChunk(file.string())) _chunks[name] = std::move(chunk);
  } else if (ext == ".ogg") {
    if (!_audio) return;
    if (auto music = _audio->loadMusic(file.string())) _musics[name] = std::move(music);
  }
}

void AssetManager::reloadTextures() {
  for (auto& [name, file] : _textureFiles) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(IMG_Load(file.string().c_str()), SDL_FreeSurface);
    auto it = _textures.find(name);
    if (!surface || it == _textures.end()) continue;
    if (auto fresh = Texture::fromSurface(_renderer, surface.get(), it->second->scale())) {
      it->second->replaceWith(std::move(*fresh));
      it->second->setLinearFiltering(true);
    }
  }
  if (auto fresh = Texture::placeholder(_renderer); fresh && _placeholder) _placeholder->replaceWith(std::move(*fresh));
}

const Texture* AssetManager::texture(const std::string& name) {
  auto it = _textures.find(name);
  if (it != _textures.end()) return it->second.get();
  if (_reportedMissing.insert(name).second) platform::log("missing texture: " + name);
  return _placeholder.get();
}

std::vector<std::string> AssetManager::textureNames() const {
  std::vector<std::string> names;
  for (const auto& [name, texture] : _textures) names.push_back(name);
  return names;
}

const Texture* AssetManager::addTexture(const std::string& name, std::unique_ptr<Texture> texture) {
  auto& slot = _textures[name];
  slot = std::move(texture);
  return slot.get();
}

platform::SoundChannel AssetManager::playSound(const std::string& name, int repeat, float volume) {
  if (!_audio || !_audio->open()) return {};
  if (auto it = _chunks.find(name); it != _chunks.end()) return _audio->play(it->second.get(), repeat, volume);
  if (auto it = _musics.find(name); it != _musics.end()) return _audio->playMusic(it->second.get(), repeat, volume);
  if (_reportedMissing.insert("sound:" + name).second) platform::log("missing sound: " + name);
  return {};
}

void AssetManager::stop(const platform::SoundChannel& channel) {
  if (_audio) _audio->stop(channel);
}

}  // namespace engine
