#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// An IP address in its usual written form ("127.0.0.1", "::1"; an IPv4 address mapped into IPv6
// as the IPv4 one), or nullopt when the text is none. Brackets around an IPv6 address and a port
// after an IPv4 one are dropped.
std::optional<std::string> canonicalAddress(std::string_view text);

// The address a request is counted against. Only when the socket's peer is one of the `trusted`
// proxies is X-Forwarded-For read (its values in the order they came): from its right end, past
// the trusted proxies, the first address that is not one; a list that is all trusted proxies
// gives its first. An entry that is no address stops the walk at the hop that added it. Anyone
// else's X-Forwarded-For is ignored: a client could write any address there.
std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trusted);

}  // namespace server
