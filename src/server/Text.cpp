/*
 * Cleans and converts text and bytes that come from outside. cleanName, forLog and isPlainText
 * walk their input one UTF-8 sequence at a time with the same decoder, and differ in what they do
 * with invalid bytes and control characters. The other functions turn form values, hashes and
 * times into strings. None keeps state between calls.
 */
#include "server/Text.hpp"

#include <openssl/evp.h>

#include <cstdint>
#include <ctime>

namespace server {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `s` (its code point in `cp`), or 0.
std::size_t sequence(std::string_view s, std::uint32_t& cp) {
  // Reads the first byte unchecked, so the text must not be empty; the callers loop only while
  // some is left.
  auto b = [&](std::size_t i) { return std::uint8_t(s[i]); };
  std::uint8_t lead = b(0);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  // Continuation bytes and the leads C0 and C1, which could only start overlong forms, give 0.
  std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (n == 0 || lead > 0xF4 || s.size() < n) return 0;
  // The mask keeps the lead's payload bits, and each later byte adds six: E2 82 AC gives 2, then
  // 0x82, then 0x20AC.
  cp = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

bool isControl(std::uint32_t cp) {
  // Besides the ASCII and C1 controls, this takes in the Unicode line and paragraph separators,
  // which can break a line too.
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string cleanName(std::string_view text, std::size_t longest) {
  std::string out;
  std::size_t points = 0;
  bool space = false;
  while (!text.empty() && points < longest) {
    std::uint32_t cp = 0;
    std::size_t n = sequence(text, cp);
    std::string_view piece = n ? text.substr(0, n) : replacement;
    text.remove_prefix(n ? n : 1);
    if (n && (cp == ' ' || cp == '\t' || cp == 0xA0)) {
      // A space is only remembered here and written once something follows it, which trims both
      // ends and folds runs.
      space = !out.empty();
      continue;
    }
    if (n && isControl(cp)) continue;
    // With room for just one more code point the space gives way: "ab cd" at 3 becomes "abc".
    if (space && points + 1 < longest) {
      out += ' ';
      ++points;
    }
    space = false;
    out += piece;
    ++points;
  }
  return out;
}

std::string forLog(std::string_view text, std::size_t longest) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  bool cut = false;
  while (!text.empty()) {
    // Tested between pieces, so an escape is never split, though the last piece may run a little
    // past the limit.
    if (out.size() >= longest) {
      cut = true;
      break;
    }
    std::uint32_t cp = 0;
    std::size_t n = sequence(text, cp);
    if (n == 0) {
      out += replacement;
      text.remove_prefix(1);
      continue;
    }
    if (isControl(cp) || cp == '\\') {
      // Each byte is escaped by itself: U+0085 becomes \xc2\x85. A backslash becomes \x5c, so text
      // that merely looks like an escape stays distinguishable.
      for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t c = std::uint8_t(text[i]);
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    } else {
      out += text.substr(0, n);
    }
    text.remove_prefix(n);
  }
  if (cut) out += "...";
  return out;
}

bool isPlainText(std::string_view text) {
  while (!text.empty()) {
    std::uint32_t cp = 0;
    std::size_t n = sequence(text, cp);
    if (n == 0) return false;
    if (isControl(cp) && cp != '\t' && cp != '\n' && cp != '\r') return false;
    text.remove_prefix(n);
  }
  return true;
}

std::string percentDecoded(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 &&
               digit(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The result can be any byte, so it need not be
      // valid UTF-8.
      out += char(digit(text[i + 1]) * 16 + digit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string isoDate(long long unixMs) {
  // Drops the milliseconds: 1500 gives 1970-01-01T00:00:01Z.
  std::time_t seconds = std::time_t(unixMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace server
