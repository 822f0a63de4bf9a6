#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

// One playback of a sound. Stopping it stops that playback only, never a later sound that
// happens to use the same mixer channel, nor a music that replaced it.
struct SoundChannel {
  int channel = -1;  // mixer channel, or -2 for the music stream
  std::uint64_t token = 0;
  bool valid() const { return token != 0; }
};

// The sound device. Without one (no audio driver) every call is silent and harmless.
class Audio {
 public:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct MusicDeleter {
    void operator()(Mix_Music* music) const;
  };
  using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
  using Music = std::unique_ptr<Mix_Music, MusicDeleter>;

  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool open() const { return _open; }

  // Effects from WAV/OGG files; nullptr (and a log line) when they cannot be read.
  Chunk loadChunk(const std::string& path);
  // Streamed music from OGG files.
  Music loadMusic(const std::string& path);

  // Plays from the start `repeat` times (0 and 1 both mean once) at volume 0..1. With `maxVoices`
  // below voicesPerSound, that many playbacks of the chunk sound at once at most, and a start
  // while they all still sound is dropped instead (a cue that comes in waves stays one cue).
  SoundChannel play(Mix_Chunk* chunk, int repeat, float volume, int maxVoices = voicesPerSound);
  SoundChannel playMusic(Mix_Music* music, int repeat, float volume);
  // Holds the music stream for a music that has not come yet (the browser fetches it after the
  // first frame): the current music stops, and the channel returned is the one the music plays
  // on once it comes, through the call below, unless it was stopped or replaced meanwhile.
  SoundChannel reserveMusic();
  // Plays `music` on a channel `reserveMusic` gave; nothing (an invalid channel) when that
  // channel was stopped or another music took the stream.
  SoundChannel playMusic(Mix_Music* music, int repeat, float volume, const SoundChannel& reserved);
  void stop(const SoundChannel& channel);
  bool isPlaying(const SoundChannel& channel) const;
  // Whether a music plays (not one only waited for).
  bool musicPlaying() const;

  // Global volume 0..1 over everything (0 mutes while the app is in the background).
  void setMasterVolume(float volume);
  float masterVolume() const { return _master; }

  // How many playbacks of one effect sound at once; a further one stops the oldest.
  static constexpr int voicesPerSound = 3;
  // Playbacks of `chunk` still sounding.
  int voices(const Mix_Chunk* chunk) const;

  // The brick-wall limiter on the mixed output: a sum of voices is turned down just enough to
  // stay at `ceiling` (linear, -1.5 dBFS) and comes back up over about a tenth of a second.
  // Samples are interleaved stereo floats, changed in place; `gain` carries over between calls.
  static constexpr float ceiling = 0.8414f;
  static void limit(float* samples, int frames, float& gain);

 private:
  struct Starts {
    std::uint32_t since = 0;
    int count = 0;
  };
  std::unordered_map<const Mix_Chunk*, Starts> _recentStarts;
  std::vector<const Mix_Chunk*> _channelChunks;  // per mixer channel, what it last started
  float _limiterGain = 1;                        // written on the audio thread only
  bool _open = false;
  float _master = 1;
  float _musicVolume = 1;
  std::uint64_t _nextToken = 0;
  std::vector<std::uint64_t> _channelTokens;
  std::uint64_t _musicToken = 0;
};

}  // namespace platform
