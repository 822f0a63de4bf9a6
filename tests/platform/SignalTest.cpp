/*
 * Checks that a listener is called only while its connection holds, for signals and for the key
 * handlers of the app. Listeners write to a shared log, and comparing the whole log shows both who
 * was called and in which order. The connection is ended in several ways: by destroying,
 * disconnecting, moving or replacing it, or by the signal going first.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/App.hpp"
#include "platform/Signal.hpp"

namespace {

using platform::Connection;
using platform::Signal;

// A listener that records what it hears, for as long as it lives.
struct Listener {
  std::vector<int>& heard;
  int name;
  // Declared last, so it is made after the fields the callback uses and ends before them. The
  // callback keeps this object's address, so a listener must stay where it was built.
  Connection connection;
  Listener(Signal<int>& signal, std::vector<int>& log, int id)
      : heard(log),
        name(id),
        connection(signal.connect([this](int v) { heard.push_back(name * 100 + v); })) {}
};

TEST(Signal, AListenerGoneBeforeTheSignalFiresIsNotCalled) {
  struct Case {
    const char* name;
    void (*end)(std::unique_ptr<Listener>&, Signal<int>&);
  };
  const Case cases[] = {
      {"destroyed", [](std::unique_ptr<Listener>& l, Signal<int>&) { l.reset(); }},
      {"disconnected",
       [](std::unique_ptr<Listener>& l, Signal<int>&) { l->connection.disconnect(); }},
      {"connection moved away and dropped",
       [](std::unique_ptr<Listener>& l, Signal<int>&) {
         Connection gone = std::move(l->connection);
       }},
      {"connection replaced",
       [](std::unique_ptr<Listener>& l, Signal<int>& s) { l->connection = s.connect([](int) {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Signal<int> signal;
    std::vector<int> heard;
    auto first = std::make_unique<Listener>(signal, heard, 1);
    auto second = std::make_unique<Listener>(signal, heard, 2);
    signal.emit(1);
    c.end(first, signal);
    signal.emit(2);
    // Name times 100 plus value: both hear 1 (101, 201), then only the second hears 2 (202).
    EXPECT_EQ(heard, (std::vector<int>{101, 201, 202}));
  }
}

TEST(Signal, AConnectionMayOutliveItsSignalAndListenersMayLeaveDuringAnEmit) {
  std::vector<int> heard;
  Connection survivor;
  {
    Signal<int> signal;
    survivor = signal.connect([&](int v) { heard.push_back(v); });
    EXPECT_TRUE(survivor.connected());
    // Declared before the first listener, whose callback refers to it, but connected after it, so
    // it is still waiting its turn when it is removed.
    Connection second;
    Connection first = signal.connect([&](int v) {
      heard.push_back(10 + v);
      second.disconnect();  // the next one in line is not called any more
    });
    second = signal.connect([&](int v) { heard.push_back(20 + v); });
    EXPECT_EQ(signal.size(), 3u);
    signal.emit(1);
    EXPECT_EQ(signal.size(), 2u);
  }
  EXPECT_FALSE(survivor.connected());
  survivor.disconnect();  // its signal is gone: nothing happens
  EXPECT_EQ(heard, (std::vector<int>{1, 11}));
}

TEST(Signal, AKeyHandlerGoneBeforeTheKeyIsPressedIsNotCalled) {
  platform::App app({true, 320, 180, "test"});
  std::vector<std::string> heard;
  Connection older =
      app.addKeyHandler([&](const platform::KeyEvent&) { return heard.push_back("older"), false; });
  std::optional<Connection> newer =
      app.addKeyHandler([&](const platform::KeyEvent&) { return heard.push_back("newer"), true; });
  platform::KeyEvent key;
  key.scancode = SDL_SCANCODE_ESCAPE;
  // Returning true stops the key there, so "older" is not logged until the newer handler is gone.
  EXPECT_TRUE(app.dispatchKey(key));  // newest first, and it takes the key
  newer.reset();
  EXPECT_FALSE(app.dispatchKey(key));
  EXPECT_EQ(heard, (std::vector<std::string>{"newer", "older"}));
}

}  // namespace
