/*
 * Breaks one part of a frame at a time and checks that the loop outlives it. Each case arms a
 * callback that throws, then three frames run with the log captured. The test compares the frame
 * count, the work queued behind the throwing callback, and the logged message with its stack
 * trace. The program is booted once for all cases, so a later delayed call shows that the same
 * running game still works.
 */
#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "GameFixture.hpp"
#include "engine/Juggler.hpp"
#include "platform/Timers.hpp"

using namespace game_test;

namespace {

// Every part of a frame can throw; the frame driver logs the error and the game goes on.
class FrameGuard : public GameFixture {};

TEST_F(FrameGuard, AnErrorFromAnyPartOfAFrameIsLoggedAndTheGameGoesOn) {
  boot();
  struct Case {
    const char* name;
    std::function<void(std::vector<platform::Connection>&, int& sideEffects)> arm;
    int sideEffects;  // what the rest of that part of the frame does after the error
  };
  const Case cases[] = {
      {"a tween's completion",
       [this](auto&, int& side) {
         game().juggler().delayedCall(
             0, [] { throw std::runtime_error("a tween's completion broke"); }, engine::forever());
         game().juggler().delayedCall(
             0, [&side] { ++side; }, engine::forever());
       },
       1},
      {"a timer",
       [this](auto&, int& side) {
         app.timers().setTimeout(0, [] { throw std::runtime_error("a timer broke"); });
         app.timers().setTimeout(0, [&side] { ++side; });
       },
       1},
      {"a key handler",
       [this](auto& hooks, int&) {
         hooks.push_back(app.addKeyHandler([](const platform::KeyEvent&) -> bool {
           throw std::runtime_error("a key handler broke");
         }));
         // The event goes through SDL's queue, so the handler throws while a frame is handling its
         // input, not straight into the test.
         SDL_Event key{};
         key.type = SDL_KEYDOWN;
         key.key.keysym.scancode = SDL_SCANCODE_F;
         SDL_PushEvent(&key);
       },
       0},
      {"a touch handler",
       [this](auto& hooks, int&) {
         hooks.push_back(app.onPointer.connect([](const platform::PointerEvent&) {
           throw std::runtime_error("a touch handler broke");
         }));
         SDL_Event finger{};
         finger.type = SDL_FINGERDOWN;
         finger.tfinger.x = finger.tfinger.y = 0.5f;
         SDL_PushEvent(&finger);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    auto previous = platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    std::vector<platform::Connection> hooks;
    int side = 0;
    c.arm(hooks, side);
    const long long before = app.frameCount();
    EXPECT_NO_THROW(frames(3));
    // Drops the throwing handlers before the next case. The old sink goes back before any ASSERT
    // can return early, because the capturing one writes into the local lines.
    hooks.clear();
    platform::setLogSink(previous);
    EXPECT_EQ(app.frameCount(), before + 3);
    EXPECT_EQ(side, c.sideEffects) << "the rest of that part of the frame still ran";
    auto broke =
        std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.find("broke") != l.npos; });
    ASSERT_NE(broke, lines.end());
    ASSERT_NE(broke + 1, lines.end());
    EXPECT_NE((broke + 1)->find("at "), std::string::npos) << "the stack follows the message";

    // The juggler still runs tweens, and the game still answers the player.
    int completed = 0;
    // 0.05 s is three frames at 1/60 s; six frames leave room and would also show a call that
    // fires twice.
    game().juggler().delayedCall(
        0.05, [&] { ++completed; }, engine::forever());
    frames(6);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(activeID(), "Welcome");
  }
}

}  // namespace
