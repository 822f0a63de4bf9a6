/*
 * Scrambles text into one Base64 line and restores it. Both directions turn the key into 16-bit
 * units by the same conversion and XOR position by position; encoding does so before Base64,
 * decoding after it. The helpers at the top convert between UTF-8 and those units, so positions
 * count units rather than UTF-8 bytes.
 */
#include "game/utils/XORcipher.hpp"

#include "game/utils/Base64.hpp"

namespace zandrel::utils {

namespace {

// UTF-8 to 16-bit character codes (surrogate pairs above U+FFFF). A byte that does not start a
// well-formed sequence stands for itself, as a Latin-1 character.
std::u16string toUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    char32_t code = length == 1   ? lead
                    : length == 2 ? lead & 0x1F
                    : length == 3 ? lead & 0x0F
                                  : lead & 0x07;
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // is not read past it.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      code = code << 6 | (byte(i + k) & 0x3F);
    }
    // Smallest code for each length, to refuse overlong forms: C0 80 would decode to 0, below
    // 0x80, so its two bytes stand for themselves.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid =
        valid && code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
      out += char16_t(lead);
      // Moves on by one byte only, so a sequence starting right after a bad lead is still
      // recognised.
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200: the pair D83D DE00.
      code -= 0x10000;
      out += char16_t(0xD800 + (code >> 10));
      out += char16_t(0xDC00 + (code & 0x3FF));
    } else {
      out += char16_t(code);
    }
    i += std::size_t(length);
  }
  return out;
}

void appendUtf8(std::string& out, char16_t unit) {
  char32_t code = unit;
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;  // a half pair is not a character
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | code >> 6);
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xE0 | code >> 12);
    out += char(0x80 | (code >> 6 & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string XORcipher::encode(std::string_view text, std::string_view key) {
  std::u16string chars = toUtf16(text);
  std::u16string keyChars = toUtf16(key);
  std::string bytes;
  bytes.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    char16_t scrambled =
        keyChars.empty() ? chars[i] : char16_t(chars[i] ^ keyChars[i % keyChars.size()]);
    bytes += char(scrambled & 0xFF);
  }
  return Base64::encode(bytes);
}

std::optional<std::string> XORcipher::decode(std::string_view base64, std::string_view key) {
  std::optional<std::string> bytes = Base64::decode(base64);
  if (!bytes) return std::nullopt;
  std::u16string keyChars = toUtf16(key);
  std::string text;
  text.reserve(bytes->size());
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    // Read as unsigned, or bytes from 0x80 up could be sign-extended into the high half.
    char16_t c = static_cast<unsigned char>((*bytes)[i]);
    if (!keyChars.empty()) c = char16_t(c ^ keyChars[i % keyChars.size()]);
    appendUtf8(text, c);
  }
  return text;
}

}  // namespace zandrel::utils
