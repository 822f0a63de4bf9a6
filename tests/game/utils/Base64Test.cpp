/*
 * Checks Base64 in both directions: known pairs, a round trip over all byte values, and which
 * malformed texts decode() forgives or answers with nullopt.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/utils/Base64.hpp"

namespace {

using zandrel::utils::Base64;

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff", "+/8="},
  };
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(Base64::encode(plain), encoded);
    EXPECT_EQ(Base64::decode(encoded), plain);
  }
}

TEST(Base64, EveryByteValueSurvives) {
  std::string bytes;
  // Built by appending, since a literal would end at the zero byte. 256 bytes leave one over after
  // 85 groups of three, so padding is covered too.
  for (int i = 0; i < 256; ++i) bytes += char(i);
  EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes);
}

TEST(Base64, DecodingSkipsCharactersOutsideTheAlphabet) {
  EXPECT_EQ(Base64::decode("Zm9v\nYmFy\r\n"), "foobar");
  EXPECT_EQ(Base64::decode(" Zm 9v\tYg\n==\n"), "foob");
  EXPECT_EQ(Base64::decode("Zm9vYg"), "foob");  // padding left out
}

TEST(Base64, TextThatIsNotBase64IsRefused) {
  // One character left over holds only six bits, too few for a byte; the other texts have
  // misplaced or surplus padding.
  for (const char* text : {"Z", "Zm9vY", "Zg=a", "Zg===", "Zm9v=", "Zg=\n=x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Base64::decode(text), std::nullopt);
  }
}

}  // namespace
