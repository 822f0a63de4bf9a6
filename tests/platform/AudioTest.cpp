/*
 * Checks how platform::Audio starts, stops and limits sounds without a real sound card. The tests
 * that play something choose SDL's dummy driver before open(), write a WAV file with tone(), load
 * it and follow the handles that play() returns. Loading one file twice gives two chunks, which
 * the burst and voice rules count apart. The limiter test opens no device: it hands float frames
 * straight to limit() and carries one gain value from call to call.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/Audio.hpp"

namespace {

// Writes a one-second 440 Hz tone as a WAV file.
std::filesystem::path tone(const std::string& name) {
  // The process id in the name keeps test processes that run side by side from overwriting each
  // other's file.
  auto path = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".wav");
  std::vector<Sint16> samples(44100);
  // 0.0627 radians per sample is 2 pi * 440 / 44100, and peaks of 8000 stay well inside the Sint16
  // range.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = Sint16(8000 * std::sin(double(i) * 0.0627));
  SDL_RWops* out = SDL_RWFromFile(path.string().c_str(), "wb");
  auto u32 = [&](Uint32 v) { SDL_WriteLE32(out, v); };
  auto u16 = [&](Uint16 v) { SDL_WriteLE16(out, v); };
  Uint32 bytes = Uint32(samples.size() * 2);
  // The comma operator runs its operands from left to right, so the fields reach the file in the
  // order written. The RIFF size leaves out its own first 8 bytes: 36 + 88200 = 88236 for a file
  // of 88244.
  SDL_RWwrite(out, "RIFF", 1, 4), u32(36 + bytes), SDL_RWwrite(out, "WAVEfmt ", 1, 8);
  u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
  SDL_RWwrite(out, "data", 1, 4), u32(bytes), SDL_RWwrite(out, samples.data(), 2, samples.size());
  SDL_RWclose(out);
  return path;
}

}  // namespace

TEST(Audio, StoppingAPlaybackStopsThatPlaybackOnly) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::Audio audio;
  ASSERT_TRUE(audio.open());
  auto path = tone("ombrisk-tone");
  auto chunk = audio.loadChunk(path.string());
  ASSERT_TRUE(chunk);
  platform::SoundChannel first = audio.play(chunk.get(), 0, 1);
  platform::SoundChannel second = audio.play(chunk.get(), 0, 1);
  EXPECT_TRUE(audio.isPlaying(first));
  audio.stop(first);
  EXPECT_FALSE(audio.isPlaying(first));
  EXPECT_TRUE(audio.isPlaying(second));

  // A stale handle whose channel now plays another sound leaves that sound alone.
  auto other = audio.loadChunk(path.string());
  // This must be a second chunk, since two quick starts of the first have already used up its
  // burst.
  platform::SoundChannel third = audio.play(other.get(), 0, 1);
  ASSERT_EQ(third.channel, first.channel);
  audio.stop(first);
  EXPECT_TRUE(audio.isPlaying(third));
  std::filesystem::remove(path);
}

TEST(Audio, ABurstOfOneSoundPlaysTwiceAtMost) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::Audio audio;
  ASSERT_TRUE(audio.open());
  auto path = tone("ombrisk-burst");
  auto chunk = audio.loadChunk(path.string());
  auto other = audio.loadChunk(path.string());
  int started = 0;
  // The starts follow each other without a pause, so the burst rule refuses the last four with an
  // invalid handle, which adds 0.
  for (int i = 0; i < 6; ++i) started += audio.play(chunk.get(), 0, 1).valid();
  EXPECT_EQ(started, 2);
  EXPECT_TRUE(audio.play(other.get(), 0, 1).valid());
  SDL_Delay(60);
  EXPECT_TRUE(audio.play(chunk.get(), 0, 1).valid());
  std::filesystem::remove(path);
}

TEST(Audio, WithoutASoundDeviceEverythingIsSilentAndHarmless) {
  SDL_setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  platform::Audio audio;
  EXPECT_FALSE(audio.open());
  EXPECT_FALSE(audio.loadChunk("/nonexistent.wav"));
  platform::SoundChannel c = audio.play(nullptr, 1, 1);
  EXPECT_FALSE(c.valid());
  audio.stop(c);
  audio.setMasterVolume(0);
  EXPECT_EQ(audio.masterVolume(), 0);
  // The environment belongs to the whole process, so the unusable driver must not stay set for
  // later tests.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(Audio, AFourthVoiceOfOneSoundStopsTheOldest) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::Audio audio;
  ASSERT_TRUE(audio.open());
  auto path = tone("ombrisk-voices");
  auto chunk = audio.loadChunk(path.string());
  auto other = audio.loadChunk(path.string());
  std::vector<platform::SoundChannel> started;
  // One start more than the limit. The tone lasts a second, far longer than these short pauses, so
  // the first voice can only have ended because play() stopped it.
  for (int i = 0; i < platform::Audio::voicesPerSound + 1; ++i) {
    started.push_back(audio.play(chunk.get(), 0, 1));
    SDL_Delay(45);  // apart, so the burst rule lets each one through
  }
  platform::SoundChannel another = audio.play(other.get(), 0, 1);
  EXPECT_EQ(audio.voices(chunk.get()), platform::Audio::voicesPerSound);
  EXPECT_FALSE(audio.isPlaying(started.front()));
  for (std::size_t i = 1; i < started.size(); ++i) EXPECT_TRUE(audio.isPlaying(started[i]));
  EXPECT_TRUE(audio.isPlaying(another));
  std::filesystem::remove(path);
}

TEST(Audio, TheLimiterHoldsTheCeilingAndLetsQuietSoundsThrough) {
  constexpr int frames = 44100;
  std::vector<float> loud(2 * frames), quiet(2 * frames);
  for (int i = 0; i < frames; ++i) {
    const float s = float(std::sin(i * 0.0627));
    loud[2 * i] = loud[2 * i + 1] = 2.4f * s;  // four voices at full scale, near enough
    quiet[2 * i] = quiet[2 * i + 1] = 0.5f * s;
  }
  std::vector<float> plain = quiet;
  float gain = 1;
  platform::Audio::limit(plain.data(), frames, gain);
  EXPECT_EQ(plain, quiet);

  platform::Audio::limit(loud.data(), frames, gain);
  float peak = 0;
  for (float s : loud) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, platform::Audio::ceiling);
  EXPECT_GT(peak, platform::Audio::ceiling * 0.95f);  // turned down no further than needed
  // After the loud second, a quiet one comes back to its own level within a fraction of it.
  platform::Audio::limit(quiet.data(), frames, gain);
  EXPECT_GT(gain, 0.99f);
  // The sample at frame 44075 is about -0.45, near a crest, so a gain still 3% too low would miss
  // by more than 0.01. A sample near zero would match at any gain.
  EXPECT_NEAR(quiet[2 * (frames - 25)], plain[2 * (frames - 25)], 0.01f);
}

TEST(Audio, ASoundHeldToOneVoiceDropsTheStartsWhileItSounds) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::Audio audio;
  ASSERT_TRUE(audio.open());
  auto path = tone("ombrisk-one-voice");
  auto chunk = audio.loadChunk(path.string());
  // The last argument caps the voices of this sound at one. At this cap a new start is refused,
  // whereas the default limit stops the oldest voice instead.
  platform::SoundChannel first = audio.play(chunk.get(), 0, 1, 1);
  SDL_Delay(45);
  EXPECT_FALSE(audio.play(chunk.get(), 0, 1, 1).valid());
  EXPECT_TRUE(audio.isPlaying(first));
  audio.stop(first);
  EXPECT_TRUE(audio.play(chunk.get(), 0, 1, 1).valid());
  std::filesystem::remove(path);
}
