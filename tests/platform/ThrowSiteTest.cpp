// A caught error is logged with the stack of the place that threw it, or with none at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.hpp"
#include "platform/Signal.hpp"
#include "platform/ThrowSite.hpp"

namespace {

// Returns the address its caller resumes at, a point inside that caller. Inlined, it would give
// the address of a frame further out.
[[gnu::noinline]] void* here() {
  return __builtin_return_address(0);
}

void* inThrower = nullptr;

// Kept out of line so that it has a frame of its own to be found in the stack. The mark is set
// before the throw, so the throw's return address lies after it.
[[gnu::noinline]] void throwFromDeepInside() {
  inThrower = here();
  throw std::runtime_error("thrown deep inside");
}

// Whether `frame` is a return address in throwFromDeepInside(), just after the note of it.
bool inTheThrower(void* frame) {
  const auto at = reinterpret_cast<std::uintptr_t>(frame);
  const auto mark = reinterpret_cast<std::uintptr_t>(inThrower);
  // The mark itself is excluded, and 1024 bytes bound the search: with a mark at 0x1000, 0x1001 to
  // 0x13ff count.
  return at > mark && at < mark + 1024;
}

}  // namespace

TEST(ThrowSite, ACaughtErrorIsLoggedWithTheStackOfItsThrowOrWithNone) {
  struct Case {
    const char* what;
    void (*raise)();
    bool known;
  } cases[] = {
      {"thrown", [] { throwFromDeepInside(); }, true},
      {"thrown, then passed on through a signal's listeners",
       [] {
         platform::Signal<> signal;
         platform::Connection listener = signal.connect([] { throwFromDeepInside(); });
         signal.emit();
       },
       true},
      {"made without a throw",
       [] { std::rethrow_exception(std::make_exception_ptr(std::runtime_error("made"))); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<void*> site;
    std::vector<std::string> lines;
    auto previous = platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    try {
      c.raise();
    } catch (const std::exception& error) {
      // Asked for inside the handler, while the error is still the one being handled.
      site = platform::throwSite();
      platform::logError(error.what());
    }
    // Put back before any ASSERT can leave the test, as the sink refers to this pass's `lines`.
    platform::setLogSink(previous);
    ASSERT_FALSE(lines.empty());
    if (!c.known) {
      EXPECT_TRUE(site.empty());
      EXPECT_EQ(lines.size(), 1u) << "no stack rather than the catcher's";
      continue;
    }
    ASSERT_FALSE(site.empty());
    EXPECT_TRUE(inTheThrower(site[0])) << "the first frame is the throw's, not the catch's";
    // One line for the message and one for each frame: three frames make four lines.
    ASSERT_EQ(lines.size(), site.size() + 1);
    EXPECT_EQ(lines[1].rfind("    at ", 0), 0u) << lines[1];
  }
}
