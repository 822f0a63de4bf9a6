/*
 * Checks the cipher that XORs a text with a repeating key and wraps the result in Base64, by
 * undoing the Base64 to look at single bytes and by round trips.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/utils/Base64.hpp"
#include "game/utils/XORcipher.hpp"

namespace {

using zandrel::utils::Base64;
using zandrel::utils::XORcipher;

// 112 distinct-enough printable characters, so a wrong key position shows.
std::string longKey() {
  std::string key;
  // Stays within 33 to 126: it starts with '!' (33), then '(' (40). The pattern repeats after 94
  // steps, but key[0] and key[111] differ (33 and 58).
  for (int i = 0; i < 112; ++i) key += char(33 + (i * 7) % 94);
  return key;
}

TEST(XORcipher, EmptyKeyGivesThePlainBase64) {
  EXPECT_EQ(XORcipher::encode("{\"music\":true}", ""), Base64::encode("{\"music\":true}"));
  EXPECT_EQ(XORcipher::decode(Base64::encode("plain"), ""), "plain");
}

TEST(XORcipher, EachCharacterIsXoredWithTheKeyRepeated) {
  const std::string key = longKey();
  const std::string text(230, 'A');
  std::string bytes = *Base64::decode(XORcipher::encode(text, key));
  ASSERT_EQ(bytes.size(), text.size());
  EXPECT_EQ(bytes[0], char('A' ^ key[0]));
  EXPECT_EQ(bytes[111], char('A' ^ key[111]));
  EXPECT_EQ(bytes[112], char('A' ^ key[0]));  // the key starts over at 112
  // 229 % 112 is 5 and key[5] is 'D', so the last byte is 65 ^ 68 = 1.
  EXPECT_EQ(bytes[229], char('A' ^ key[229 % 112]));
}

TEST(XORcipher, DecodeUndoesEncode) {
  const std::string key = longKey();
  const std::string cases[] = {
      "",
      "{\"music\":true,\"score-crescendo\":4200,\"os\":\"linux\"}",
      std::string(500, '~') + "every printable: !\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}~",
      "Latin-1 fits a byte: Zo\u00eb, \u00e9t\u00e9, \u00f1",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(XORcipher::decode(XORcipher::encode(text, key), key), text);
  }
}

TEST(XORcipher, ATextThatIsNotBase64DecodesToNothing) {
  // Five characters leave one over after a group of four, so the Base64 step fails and the key
  // never matters.
  EXPECT_EQ(XORcipher::decode("abcde", "k3y"), std::nullopt);
}

}  // namespace
