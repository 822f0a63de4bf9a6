/*
 * Finds the address a request counts against by bringing addresses to one spelling and then
 * walking the forwarded list from its right end. The comparison with `trusted` is by exact text,
 * so its entries must already be in the form canonicalAddress() returns.
 */
#include "server/Forwarded.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace server {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string> canonicalAddress(std::string_view text) {
  text = trimmed(text);
  if (text.size() > 2 && text.front() == '[') {
    auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // "[::1]:443" has its bracket at index 4, so the three characters "::1" are kept and the port
    // is dropped.
    text = text.substr(1, close - 1);
  } else if (std::count(text.begin(), text.end(), ':') == 1) {
    text = text.substr(0, text.find(':'));  // an IPv4 address with a port
  }
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  // inet_pton needs a terminated string, which a string_view does not promise.
  std::string s(text);
  char out[INET6_ADDRSTRLEN] = {};
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, s.c_str(), &v4) == 1) {
    inet_ntop(AF_INET, &v4, out, sizeof out);
    return std::string(out);
  }
  if (inet_pton(AF_INET6, s.c_str(), &v6) != 1) return std::nullopt;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    // A mapped address carries the IPv4 one in its last four bytes.
    std::memcpy(&v4, &v6.s6_addr[12], 4);
    inet_ntop(AF_INET, &v4, out, sizeof out);
  } else {
    inet_ntop(AF_INET6, &v6, out, sizeof out);
  }
  return std::string(out);
}

std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trusted) {
  auto isTrusted = [&](const std::string& a) {
    return std::find(trusted.begin(), trusted.end(), a) != trusted.end();
  };
  std::string address = canonicalAddress(peer).value_or(peer);
  if (trusted.empty() || !isTrusted(address)) return address;
  // These are views into the strings of `forwardedFor`, which outlive them.
  std::vector<std::string_view> hops;
  for (const std::string& value : forwardedFor) {
    std::string_view rest = value;
    for (;;) {
      auto comma = rest.find(',');
      hops.push_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  // With P and Q trusted and P as the peer, the list "A, B, Q" is read as Q, then B, and ends
  // there; A is never looked at.
  for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
    auto next = canonicalAddress(*hop);
    if (!next) break;
    address = *next;
    if (!isTrusted(address)) break;
  }
  return address;
}

}  // namespace server
