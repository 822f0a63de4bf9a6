#include <gtest/gtest.h>

#include <string>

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

void expectSameFrames(const std::vector<Frame>& a, const std::vector<Frame>& b) {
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
