#include "platform/OutsideData.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Uses the largest unit that divides evenly, so nothing is rounded: 65536 gives "64 KiB", 1536
// stays "1536 bytes".
std::string sizeText(std::size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Deeper than `limit` levels of lists and objects, counted outside texts. Exact for JSON text;
// whatever else it says of text that is not JSON, the parser refuses that text anyway.
bool nestedDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inText = false, escaped = false;
  for (char c : text) {
    if (inText) {
      // The character after a backslash is skipped, so an escaped quote does not end the text and
      // brackets behind it stay uncounted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inText = false;
      }
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t validSequence(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing beyond U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

}  // namespace

std::optional<std::string> readBounded(const std::filesystem::path& file, std::size_t maxBytes,
                                       std::string& error) {
  const std::string name = file.string();
  // Opening a pipe with no writer would wait for one: nothing but the check below may wait.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = name + ": cannot be read (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  auto fail = [&](std::string what) {
    error = name + ": " + std::move(what);
    ::close(fd);
    return std::nullopt;
  };
  auto tooLarge = [&] { return fail("larger than the limit of " + sizeText(maxBytes)); };
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
  if (S_ISDIR(info.st_mode)) return fail("is a directory, not a file");
  // A pipe, a device or a socket may never end, or never begin.
  if (!S_ISREG(info.st_mode)) return fail("is not a regular file");
  if (std::uintmax_t(info.st_size) > maxBytes) return tooLarge();
  // Reads of a regular file never wait; the flag only had to keep the open from it.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  std::string content;
  try {
    // One byte more than the file's size tells a file that grew since.
    content.resize(std::size_t(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == content.size()) {
        if (used > maxBytes) return tooLarge();
        content.resize(std::min(maxBytes + 1, used * 2));
      }
      ssize_t n = ::read(fd, content.data() + used, content.size() - used);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
      }
      if (n == 0) break;
      used += std::size_t(n);
      if (used > maxBytes) return tooLarge();
    }
    content.resize(used);
  } catch (const std::exception& e) {
    return fail(std::string("cannot be read (") + e.what() + ")");
  }
  ::close(fd);
  return content;
}

bool isRegularFile(const std::filesystem::path& file, std::string& error) {
#ifdef OMBRISK_ANDROID
  (void)file;
  (void)error;
  return true;
#else
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    error = file.string() + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  if (S_ISREG(info.st_mode)) return true;
  error = file.string() +
          (S_ISDIR(info.st_mode) ? ": is a directory, not a file" : ": is not a regular file");
  return false;
#endif
}

std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error) {
  // Checked first, so text nested too deeply is refused before any value is built.
  if (nestedDeeperThan(text, maxJsonDepth)) {
    if (error) *error = "nested deeper than " + std::to_string(maxJsonDepth) + " levels";
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::string dumpJson(const nlohmann::json& value, int indent, bool ascii) {
  // With `replace`, invalid UTF-8 inside a string is written as U+FFFD, where the library's
  // default would throw.
  return value.dump(indent, ' ', ascii, nlohmann::json::error_handler_t::replace);
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = validSequence(text.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string toValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = validSequence(text.substr(i));
    if (n == 0) {
      valid += "\xEF\xBF\xBD";
      // Only one byte is skipped, so valid text right after a broken lead survives: C3 followed by
      // "(" gives U+FFFD and then "(".
      ++i;
    } else {
      valid.append(text.substr(i, n));
      i += n;
    }
  }
  return valid;
}

}  // namespace platform
