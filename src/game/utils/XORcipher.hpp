#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zandrel::utils {

// The save-file scrambler. Texts are UTF-8 in and out; the scramble itself works on 16-bit
// character codes: the character at position i is XORed with the key's character at position
// i modulo the key's length, so the key repeats as often as the text needs and scrambling twice
// gives the text back. An empty key leaves the text unchanged.
//
// The scrambled characters are then taken one byte each (the low 8 bits) for Base64. A text whose
// characters all lie below U+0100 (in particular any ASCII text) comes back exactly from
// decode(encode(text)); callers that need more (the record) write their text in ASCII first.
class XORcipher {
 public:
  XORcipher() = delete;

  // Scramble with `key`, then Base64 one byte per character (one line, padded). The key is its
  // owner's (the save file's, from the settings): nothing here keeps one.
  static std::string encode(std::string_view text, std::string_view key);
  // Base64-decode (characters outside the alphabet are skipped), take each byte as a character
  // and unscramble with `key`. nullopt when the Base64 cannot be decoded.
  static std::optional<std::string> decode(std::string_view base64, std::string_view key);
};

}  // namespace zandrel::utils
