/*
 * Works out which address counts as the client's from the peer that connected and the forwarded
 * header it sent, and checks how addresses are brought to one spelling. The table runs each case
 * against the same two proxies; the lines after it cover an empty proxy list and the parsing of
 * single addresses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/Forwarded.hpp"

namespace {

using server::canonicalAddress;
using server::clientAddress;

TEST(Forwarded, TheClientIsTheFirstHopPastTheTrustedProxies) {
  const std::vector<std::string> proxies = {"127.0.0.1", "10.0.0.5"};
  struct Case {
    std::string peer;
    std::vector<std::string> header;
    std::string client;
  };
  for (const Case& c : std::vector<Case>{
           {"127.0.0.1", {}, "127.0.0.1"},
           {"127.0.0.1", {"203.0.113.9"}, "203.0.113.9"},
           // A client's own header comes first; only what the proxies added is believed.
           {"127.0.0.1", {"1.2.3.4, 203.0.113.9"}, "203.0.113.9"},
           {"127.0.0.1", {"1.2.3.4, 203.0.113.9, 10.0.0.5"}, "203.0.113.9"},
           {"127.0.0.1", {"1.2.3.4", "203.0.113.9,10.0.0.5"}, "203.0.113.9"},
           {"127.0.0.1", {"10.0.0.5"}, "10.0.0.5"},
           {"127.0.0.1", {" [2001:db8::1] "}, "2001:db8::1"},
           {"127.0.0.1", {"203.0.113.9:4711"}, "203.0.113.9"},
           // Something that is no address stops at the proxy that passed it on.
           {"127.0.0.1", {"203.0.113.9, unknown"}, "127.0.0.1"},
           {"127.0.0.1", {"203.0.113.9, 10.0.0.5, x'; DROP"}, "127.0.0.1"},
           {"127.0.0.1", {""}, "127.0.0.1"},
           // Anyone else's header is ignored.
           {"198.51.100.1", {"203.0.113.9"}, "198.51.100.1"},
           {"::ffff:127.0.0.1", {"203.0.113.9"}, "203.0.113.9"},
       })
    EXPECT_EQ(clientAddress(c.peer, c.header, proxies), c.client)
        << c.peer << " " << c.header.size();
  EXPECT_EQ(clientAddress("127.0.0.1", {"203.0.113.9"}, {}), "127.0.0.1") << "no proxy named";
  EXPECT_EQ(canonicalAddress("::FFFF:10.0.0.1"), "10.0.0.1");
  EXPECT_EQ(canonicalAddress("0:0::1"), "::1");
  EXPECT_FALSE(canonicalAddress("proxy.example"));
  EXPECT_FALSE(canonicalAddress("[::1"));
}

}  // namespace
