// What a signal promises while it is being emitted: a listener removed during the emit is not
// called afterwards, however it was removed and however deep the emit, and one added during it
// waits for the next emit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Signal.hpp"

namespace {

using platform::Connection;
using platform::Signal;

// Three listeners A, B, C in that order; A does something to B while the signal is emitted.
struct Trio {
  Signal<int> signal;
  std::vector<std::string> heard;
  std::optional<Connection> b;
  Connection a, c;
  std::function<void(Trio&, int)> actOnB;

  explicit Trio(std::function<void(Trio&, int)> act) : actOnB(std::move(act)) {
    a = signal.connect([this](int v) {
      heard.push_back("A" + std::to_string(v));
      actOnB(*this, v);
    });
    b = signal.connect([this](int v) { heard.push_back("B" + std::to_string(v)); });
    c = signal.connect([this](int v) { heard.push_back("C" + std::to_string(v)); });
  }
};

TEST(SignalEmit, AListenerRemovedByAnEarlierOneIsNotCalledInThatEmitNorLater) {
  struct Case {
    const char* how;
    std::function<void(Trio&, int)> act;
    std::vector<std::string> heard;  // after emitting 1 and then 3
  };
  const std::vector<std::string> withoutB = {"A1", "C1", "A3", "C3"};
  const Case cases[] = {
      {"disconnected", [](Trio& t, int) { t.b->disconnect(); }, withoutB},
      {"its connection destroyed", [](Trio& t, int) { t.b.reset(); }, withoutB},
      {"its connection moved away and dropped",
       [](Trio& t, int) { Connection gone = std::move(*t.b); }, withoutB},
      // The replacement is a listener of its own, after C, that hears nothing.
      {"its connection replaced", [](Trio& t, int) { *t.b = t.signal.connect([](int) {}); },
       withoutB},
      {"the signal cleared", [](Trio& t, int) { t.signal.clear(); }, {"A1"}},
      // The inner emit tidies the list while the outer one is still walking it.
      {"disconnected before a nested emit",
       [](Trio& t, int v) {
         t.b->disconnect();
         if (v == 1) t.signal.emit(2);
       },
       {"A1", "A2", "C2", "C1", "A3", "C3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Trio trio(c.act);
    trio.signal.emit(1);
    trio.signal.emit(3);
    EXPECT_EQ(trio.heard, c.heard);
  }
}

TEST(SignalEmit, AListenerMayRemoveItselfAndOneAddedDuringAnEmitWaitsForTheNext) {
  Signal<> signal;
  std::vector<std::string> heard;
  Connection once, added;
  once = signal.connect([&] {
    heard.push_back("once");
    once.disconnect();
    added = signal.connect([&] { heard.push_back("added"); });
  });
  Connection always = signal.connect([&] { heard.push_back("always"); });
  signal.emit();
  EXPECT_EQ(heard, (std::vector<std::string>{"once", "always"}));
  signal.emit();
  EXPECT_EQ(heard, (std::vector<std::string>{"once", "always", "always", "added"}));
  EXPECT_EQ(signal.size(), 2u);
}

TEST(SignalEmit, ListenersLeavingAndJoiningInEveryEmitKeepTheListShort) {
  // A listener that swaps itself for a fresh one each time it is called, as a one-shot handler
  // re-armed every frame does: the list must not keep the gone ones.
  Signal<> signal;
  int calls = 0;
  std::function<void()> rearm;
  Connection current;
  rearm = [&] {
    ++calls;
    current = signal.connect([&] { rearm(); });
  };
  current = signal.connect([&] { rearm(); });
  for (int i = 0; i < 1000; ++i) signal.emit();
  EXPECT_EQ(calls, 1000);
  EXPECT_EQ(signal.size(), 1u);
}

}  // namespace

TEST(SignalEmit, AListenerThatThrowsKeepsNoOtherFromItsCallAndTheErrorReachesTheEmitter) {
  Signal<int> signal;
  std::vector<std::string> heard;
  Connection first = signal.connect([&](int v) { heard.push_back("first" + std::to_string(v)); });
  Connection broken = signal.connect([&](int) -> void { throw std::runtime_error("broken"); });
  Connection alsoBroken = signal.connect([&](int) -> void { throw std::logic_error("second"); });
  Connection last = signal.connect([&](int v) { heard.push_back("last" + std::to_string(v)); });
  try {
    signal.emit(7);
    ADD_FAILURE() << "the error did not reach the emitter";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "broken") << "the first error is the one passed on";
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"first7", "last7"}));
  broken.disconnect();
  alsoBroken.disconnect();
  EXPECT_NO_THROW(signal.emit(8));
  EXPECT_EQ(heard.size(), 4u);
}
