// The parts of HttpClient that are the same on every platform.
#include <string>

#include "platform/HttpClient.hpp"
#include "platform/HttpRequests.hpp"

namespace platform {

namespace {

void appendEscaped(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  // Bytes are taken as unsigned so that `c >> 4` stays within 0 to 15 for those above 0x7F: "é" in
  // UTF-8 becomes "%C3%A9". A space becomes "%20", not "+".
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
    // Each field adds at least its "=", so an empty body means the first field even when names are
    // empty.
    if (!body.empty()) body += '&';
    appendEscaped(body, name);
    body += '=';
    appendEscaped(body, value);
  }
  return body;
}

bool HttpClient::neverResolves(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return false;
  std::string_view authority = url.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);
  if (authority.empty() || authority.front() == '[') return false;  // an IPv6 address
  std::string host(authority.substr(0, authority.find(':')));
  for (char& c : host) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (!host.empty() && host.back() == '.') host.pop_back();  // the root's dot
  constexpr std::string_view reserved = ".invalid";
  // Matches "invalid" itself and names under it, but neither "notinvalid" nor a bare ".invalid".
  return host == reserved.substr(1) || (host.size() > reserved.size() && host.ends_with(reserved));
}

std::size_t HttpClient::active() const {
  return line().active();
}

std::size_t HttpClient::queued() const {
  return line().queued();
}

}  // namespace platform
