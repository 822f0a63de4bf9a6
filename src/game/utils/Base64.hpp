#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zandrel::utils {

// Standard Base64 (A-Z a-z 0-9 + /, padded with '='), on bytes held in std::string.
class Base64 {
 public:
  // One line, no breaks, padded to a multiple of four characters.
  static std::string encode(std::string_view bytes);
  // Characters outside the alphabet (line breaks, spaces) are skipped. Padding may be left out.
  // Returns nullopt when what is left cannot be Base64: a lone trailing character, or data or
  // too many '=' after the padding has begun.
  static std::optional<std::string> decode(std::string_view text);
};

}  // namespace zandrel::utils
