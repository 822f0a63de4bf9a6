#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

// Outside text made safe to show: invalid UTF-8 becomes U+FFFD, control characters are dropped,
// runs of spaces fold into one, the ends are trimmed and at most `longest` code points are kept.
std::string cleanName(std::string_view text, std::size_t longest);

// Outside text made safe for one log line: control characters and backslashes as \xNN escapes,
// invalid UTF-8 as U+FFFD, cut at `longest` bytes with "..." after.
std::string forLog(std::string_view text, std::size_t longest = 200);

// Whether the text is valid UTF-8 with no control characters other than tab, CR and LF.
bool isPlainText(std::string_view text);

// Percent-decoding of a form value or query component ("+" as space); nullopt-free: a broken
// escape is kept as it stands.
std::string percentDecoded(std::string_view text);

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256Hex(std::string_view bytes);

// An instant in milliseconds since 1970 as "2027-01-04T01:32:31Z".
std::string isoDate(long long unixMs);

}  // namespace server
