#include "platform/Audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"

namespace platform {

namespace {
constexpr int channelCount = 32;
int mixVolume(float v) {
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
int mixLoops(int repeat) {
  return std::max(1, repeat) - 1;
}
constexpr std::uint32_t sameSoundWindowMs = 40;
constexpr int sameSoundLimit = 2;
// The limiter's gain climbs back by this share of the way to 1 per sample: a time constant of
// about 110 ms at 44.1 kHz, slow enough not to pump on a drum hit.
constexpr float limiterRelease = 0.0002f;

void SDLCALL limitMix(void* gain, Uint8* stream, int bytes) {
  const int frames = bytes / int(2 * sizeof(float));
  Audio::limit(reinterpret_cast<float*>(stream), frames, *static_cast<float*>(gain));
}
}  // namespace

void Audio::limit(float* samples, int frames, float& gain) {
  float g = gain;
  for (int i = 0; i < frames; ++i) {
    float* frame = samples + 2 * i;
    const float peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
    // Down at once to what this frame needs, so no sample ever passes the ceiling.
    if (peak * g > ceiling) g = ceiling / peak;
    // The clamp only catches the last bit that rounding can leave over the ceiling.
    frame[0] = std::clamp(frame[0] * g, -ceiling, ceiling);
    frame[1] = std::clamp(frame[1] * g, -ceiling, ceiling);
    g += (1 - g) * limiterRelease;
  }
  gain = g;
}

void Audio::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
  Mix_FreeChunk(chunk);
}
void Audio::MusicDeleter::operator()(Mix_Music* music) const {
  Mix_FreeMusic(music);
}

Audio::Audio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log(std::string("no sound: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  // Mixed in floats, so a sum of voices above full scale reaches the limiter whole instead of
  // being clipped while the channels are added up.
  if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
    log(std::string("no sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(channelCount);
  _channelTokens.assign(channelCount, 0);
  _channelChunks.assign(channelCount, nullptr);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The limiter reads floats in stereo; a device that insists on another format goes without.
  if (Mix_QuerySpec(&frequency, &format, &channels) && format == AUDIO_F32SYS && channels == 2)
    Mix_SetPostMix(limitMix, &_limiterGain);
  _open = true;
}

Audio::~Audio() {
  if (_open) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

Audio::Chunk Audio::loadChunk(const std::string& path) {
  if (!_open) return nullptr;
  if (std::string error; !isRegularFile(path, error)) {
    log("cannot read sound " + error);
    return nullptr;
  }
  Chunk chunk(Mix_LoadWAV(path.c_str()));
  if (!chunk) log("cannot read sound " + path + ": " + Mix_GetError());
  return chunk;
}

Audio::Music Audio::loadMusic(const std::string& path) {
  if (!_open) return nullptr;
  if (std::string error; !isRegularFile(path, error)) {
    log("cannot read music " + error);
    return nullptr;
  }
  Music music(Mix_LoadMUS(path.c_str()));
  if (!music) log("cannot read music " + path + ": " + Mix_GetError());
  return music;
}

SoundChannel Audio::play(Mix_Chunk* chunk, int repeat, float volume, int maxVoices) {
  if (!_open || !chunk) return {};
  // A wave of spawns starts the same sound many times in one frame; copies laid exactly on top
  // of each other only add up to clipping, so a burst of the same sound plays twice at most.
  std::uint32_t now = SDL_GetTicks();
  auto& recent = _recentStarts[chunk];
  if (now - recent.since > sameSoundWindowMs) recent = {now, 0};
  if (++recent.count > sameSoundLimit) return {};
  if (maxVoices < voicesPerSound && voices(chunk) >= std::max(1, maxVoices)) return {};
  // A crowd starts the same effect faster than it ends; the oldest playback makes room.
  if (voices(chunk) >= voicesPerSound) {
    int oldest = -1;
    for (std::size_t c = 0; c < _channelChunks.size(); ++c) {
      if (_channelChunks[c] != chunk || !Mix_Playing(int(c))) continue;
      if (oldest < 0 || _channelTokens[c] < _channelTokens[std::size_t(oldest)]) oldest = int(c);
    }
    if (oldest >= 0) stop({oldest, _channelTokens[std::size_t(oldest)]});
  }
  int channel = Mix_PlayChannel(-1, chunk, mixLoops(repeat));
  if (channel < 0 || channel >= static_cast<int>(_channelTokens.size())) return {};
  Mix_Volume(channel, mixVolume(volume));
  std::uint64_t token = ++_nextToken;
  _channelTokens[static_cast<std::size_t>(channel)] = token;
  _channelChunks[static_cast<std::size_t>(channel)] = chunk;
  return {channel, token};
}

int Audio::voices(const Mix_Chunk* chunk) const {
  if (!_open) return 0;
  int count = 0;
  for (std::size_t c = 0; c < _channelChunks.size(); ++c)
    count += _channelChunks[c] == chunk && _channelTokens[c] != 0 && Mix_Playing(int(c));
  return count;
}

SoundChannel Audio::playMusic(Mix_Music* music, int repeat, float volume) {
  if (!_open || !music) return {};
  if (Mix_PlayMusic(music, mixLoops(repeat)) != 0) return {};
  _musicVolume = std::clamp(volume, 0.0f, 1.0f);
  // The master volume is multiplied in here because Mix_MasterVolume acts on effect channels only;
  // _musicVolume stays unscaled so that setMasterVolume() can redo the product.
  Mix_VolumeMusic(mixVolume(_musicVolume * _master));
  _musicToken = ++_nextToken;
  return {-2, _musicToken};
}

SoundChannel Audio::reserveMusic() {
  if (!_open) return {};
  Mix_HaltMusic();
  _musicToken = ++_nextToken;
  return {-2, _musicToken};
}

SoundChannel Audio::playMusic(Mix_Music* music, int repeat, float volume,
                              const SoundChannel& reserved) {
  if (!_open || !music || reserved.channel != -2 || !reserved.valid() ||
      reserved.token != _musicToken)
    return {};
  if (Mix_PlayMusic(music, mixLoops(repeat)) != 0) return {};
  _musicVolume = std::clamp(volume, 0.0f, 1.0f);
  Mix_VolumeMusic(mixVolume(_musicVolume * _master));
  return reserved;
}

bool Audio::musicPlaying() const {
  return _open && _musicToken != 0 && Mix_PlayingMusic();
}

bool Audio::isPlaying(const SoundChannel& c) const {
  if (!_open || !c.valid()) return false;
  if (c.channel == -2) return c.token == _musicToken && Mix_PlayingMusic();
  if (c.channel < 0 || c.channel >= static_cast<int>(_channelTokens.size())) return false;
  // A sound that ends by itself leaves its token behind, so the mixer must also confirm that the
  // channel is busy.
  return _channelTokens[static_cast<std::size_t>(c.channel)] == c.token && Mix_Playing(c.channel);
}

void Audio::stop(const SoundChannel& c) {
  // A music stream held for a music still to come lets go of it, playing or not.
  if (_open && c.valid() && c.channel == -2 && c.token == _musicToken) {
    Mix_HaltMusic();
    _musicToken = 0;
    return;
  }
  if (!isPlaying(c)) return;
  if (c.channel == -2) {
    Mix_HaltMusic();
    _musicToken = 0;
  } else {
    Mix_HaltChannel(c.channel);
    _channelTokens[static_cast<std::size_t>(c.channel)] = 0;
    _channelChunks[static_cast<std::size_t>(c.channel)] = nullptr;
  }
}

void Audio::setMasterVolume(float volume) {
  _master = std::clamp(volume, 0.0f, 1.0f);
  if (!_open) return;
  Mix_MasterVolume(mixVolume(_master));
  Mix_VolumeMusic(mixVolume(_musicVolume * _master));
}

}  // namespace platform
