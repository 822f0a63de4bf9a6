// The parts of HttpClient that are the same on every platform.
#include "platform/HttpClient.hpp"
#include "platform/HttpRequests.hpp"

namespace platform {

namespace {

// Bytes are read as unsigned so that those above 0x7F index the table correctly: "é" in UTF-8, C3
// A9, becomes "%C3%A9".
void appendEscaped(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
}

}  // namespace

std::string HttpClient::encodeForm(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // A non-empty body means a pair came before, since even an empty one writes "=": ("", "") then
    // ("a", "b") gives "=&a=b".
    if (!body.empty()) body += '&';
    appendEscaped(body, name);
    body += '=';
    appendEscaped(body, value);
  }
  return body;
}

std::size_t HttpClient::active() const {
  return line().active();
}

std::size_t HttpClient::queued() const {
  return line().queued();
}

}  // namespace platform
