#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/replay/Recording.hpp"

using namespace zandrel::ombrisk::replay;

namespace {

Recording sample() {
  Recording r;
  r.buildVersion = buildVersion();
  r.mode = "Duzevivaz";
  r.seed = 0xFEEDFACECAFEBEEFull;
  r.startMs = 12345.678901;
  r.results = {4210, 187.36666666666, 3, {{"statys", 40}, {"splittys", 2}, {"smartys", 0}}, false};
  using K = Frame::Kind;
  r.frames = {
      {1.0 / 60, K::Playing, 127, -127, 5, 0},  // a step no microsecond count holds
      {1.0 / 60, K::Playing, 127, -127, 5, 0},  // all the same as the one before
      {0.016, K::Playing, 1, 1, -1, -1},        // whole ticks
      {0.017001, K::Paused},
      {0.25, K::Idle},
      {0.25, K::Playing, 1, 1, -1, -1},  // sticks as before the pause
      {0, K::Playing, 0, 0, 0, 0},
  };
  return r;
}

void expectSameFrames(const FrameList& a, const FrameList& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].seconds, b[i].seconds) << i;
    EXPECT_EQ(a[i].kind, b[i].kind) << i;
    EXPECT_EQ(a[i].leftX, b[i].leftX) << i;
    EXPECT_EQ(a[i].leftY, b[i].leftY) << i;
    EXPECT_EQ(a[i].rightX, b[i].rightX) << i;
    EXPECT_EQ(a[i].rightY, b[i].rightY) << i;
  }
}

}  // namespace

TEST(Recording, ComesBackBitForBit) {
  Recording original = sample();
  std::string error;
  auto read = Recording::decode(original.encode(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->mode, original.mode);
  EXPECT_EQ(read->seed, original.seed);
  EXPECT_EQ(read->startMs, original.startMs);
  EXPECT_EQ(read->results, original.results);
  expectSameFrames(read->frames, original.frames);
}

TEST(Recording, AnHourOfSteadyFramesIsSmall) {
  Recording r = sample();
  r.frames.assign(60 * 3600, Frame{1.0 / 60, Frame::Kind::Playing, 30, -40, 90, 12});
  EXPECT_LT(r.encode().size(), 4096u);
}

TEST(Recording, RefusesWhatIsNotAWholeRecordingOfThisBuild) {
  std::string good = sample().encode();
  Recording other = sample();
  other.buildVersion = "1.9.9";
  std::string newer = good;
  newer[8] = char(Recording::formatVersion + 1);
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x5A;
  struct Case {
    std::string name;
    std::string bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"empty", "", "not an Ombrisk recording"},
      {"foreign", "\x89PNG\r\n\x1a\n0000000000000000", "not an Ombrisk recording"},
      {"header only", good.substr(0, 12), "truncated"},
      {"cut short", good.substr(0, good.size() - 3), "truncated"},
      {"bytes after the end", good + "x", "damaged"},
      {"a damaged byte", flipped, "damaged"},
      {"newer format", newer, "newer version"},
      {"another build", other.encode(), "another version of the game"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Recording::decode(c.bytes, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Recording, SticksAreRoundedButNeverToTheCentre) {
  EXPECT_EQ(quantiseStick(0), 0);
  EXPECT_EQ(quantiseStick(1), 127);
  EXPECT_EQ(quantiseStick(-1), -127);
  EXPECT_EQ(quantiseStick(3), 127);
  EXPECT_EQ(quantiseStick(1e-3), 1);  // a key held straight up still fires
  EXPECT_EQ(quantiseStick(-1e-9), -1);
  EXPECT_EQ(quantiseStick(0.5), 64);
  EXPECT_DOUBLE_EQ(stickValue(-127), -1);
  EXPECT_EQ(quantiseStep(0.0166667891), 0.0167);
}

TEST(Recording, NoCutOrDamagedByteMakesTheReaderMisbehave) {
  std::string good = sample().encode();
  std::string error;
  for (std::size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(Recording::decode(good.substr(0, length), error)) << length;
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      std::string bad = good;
      bad[at] = char(bad[at] ^ flip);
      // Refused, or (a flip the checks cannot see, in the version field) read whole.
      if (auto read = Recording::decode(bad, error)) {
        EXPECT_EQ(read->frames.size(), sample().frames.size());
      }
    }
  }
}

// The frames are held as the file holds them: a game of steady frames takes a byte a frame,
// whatever the list is asked to do with them.
TEST(Recording, FramesReadBackAsTheyWerePutWhateverIsDoneWithThem) {
  std::mt19937 dice(11);
  std::uniform_int_distribution<int> stick(-127, 127), kind(0, 2), step(0, 3), op(0, 19);
  const double steps[] = {1.0 / 60, 0.0167, 0.25, 0};
  FrameList list;
  std::vector<Frame> plain;
  for (int i = 0; i < 5000; ++i) {
    int what = op(dice);
    if (what == 0 && !plain.empty()) {
      list.pop_back();
      plain.pop_back();
    } else if (what == 1 && !plain.empty()) {
      // The recorder fills in the newest frame after its world update.
      list.back().kind = Frame::Kind::Playing;
      list.back().leftX = std::int8_t(stick(dice));
      plain.back() = list.back();
    } else if (what == 2 && !plain.empty()) {
      std::size_t at = std::size_t(dice()) % plain.size();
      ASSERT_EQ(list[at], plain[at]) << at;
    } else {
      Frame f{steps[step(dice)], Frame::Kind(kind(dice))};
      if (f.kind == Frame::Kind::Playing && what < 10)
        f = {f.seconds, f.kind, std::int8_t(stick(dice)), 3, -4, std::int8_t(stick(dice))};
      list.push_back(f);
      plain.push_back(f);
    }
    ASSERT_EQ(list.size(), plain.size());
  }
  // A frame that is not playing reads with centred sticks, as the file stores it.
  for (Frame& f : plain)
    if (f.kind != Frame::Kind::Playing) f.leftX = f.leftY = f.rightX = f.rightY = 0;
  std::vector<Frame> read(list.begin(), list.end());
  EXPECT_EQ(read, plain);
  for (std::size_t i = 0; i < plain.size(); i += 97) EXPECT_EQ(list[i], plain[i]) << i;

  FrameList steady;
  steady.assign(216000, Frame{1.0 / 60, Frame::Kind::Playing, 30, -40, 90, 12});
  EXPECT_LE(steady.heldBytes(), 2 * 216000u) << "an hour of steady play";
}

// A file is refused for what it claims before room is set aside for it: a size it cannot have
// packed, more frames than its bytes, a game longer than a day.
TEST(Recording, WhatAFileClaimsIsBoundedByWhatItCanHold) {
  const double day = Recording::longestGame;
  auto paused = [](std::size_t frames, double step) {
    Recording r = sample();
    r.frames.assign(frames, Frame{step, Frame::Kind::Paused});
    return r.encode();
  };
  std::string good = sample().encode();
  std::string bigClaim = good;
  const std::uint32_t claimed = 64u << 20;
  for (int i = 0; i < 4; ++i) bigClaim[14 + i] = char(claimed >> (8 * i));
  Recording longTotal = sample();
  longTotal.results.totalTime = day + 1;
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;  // empty: read
  } cases[] = {
      {"a plain size no packing reaches", bigClaim, "impossible size"},
      {"a day of play", paused(std::size_t(day / 0.25), 0.25), ""},
      {"more than a day of frames", paused(std::size_t(day / 0.25) + 1, 0.25),
       "claims more than 24 hours of game time"},
      {"more than a day of results", longTotal.encode(), "claims more than 24 hours of game time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto read = Recording::decode(c.bytes, error);
    EXPECT_EQ(read.has_value(), !*c.says) << error;
    if (*c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // What is held is no more than the file's unpacked frames.
    if (read) {
      EXPECT_LE(read->frames.heldBytes(), read->frames.size() + 64);
    }
  }
}
