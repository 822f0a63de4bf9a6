#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Readers for what comes from outside the program (files, the environment): every one of them is
// bounded, so that no file can make the game read, parse or print without end.
namespace platform {

// Documents nested deeper than this are refused: no file of the game comes close, and the
// library's printing and copying of a value recurse once per level.
constexpr int maxJsonDepth = 64;

// The whole file, or nullopt with `error` set to one line that names the file and says what is
// wrong: missing, a directory, not a regular file (a pipe, a device, a socket), unreadable, or
// holding more than `maxBytes`. Reads at most `maxBytes` + 1 bytes, never waits for a writer, and
// never throws.
std::optional<std::string> readBounded(const std::filesystem::path& file, std::size_t maxBytes,
                                       std::string& error);

// Whether `file` is a regular file (a link to one counts), for readers that open files their own
// way (pictures, sounds, fonts); otherwise false with `error` set to one line naming the file.
// Opening a pipe would wait for a writer, and a device may never end. On Android, whose files
// are the app's own package, always true.
bool isRegularFile(const std::filesystem::path& file, std::string& error);

// Parses a JSON document, refusing text that is not JSON and documents nested deeper than
// `maxJsonDepth`. Returns nullopt with the reason in `error` when given; never throws.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error = nullptr);

// The JSON text of a value, with any invalid UTF-8 in its texts replaced by U+FFFD instead of
// thrown on. `ascii` writes every other character as a \u escape.
std::string dumpJson(const nlohmann::json& value, int indent = -1, bool ascii = false);

// Whether the bytes are valid UTF-8, and the same text with each invalid sequence replaced by
// U+FFFD.
bool isValidUtf8(std::string_view text);
std::string toValidUtf8(std::string_view text);

}  // namespace platform
