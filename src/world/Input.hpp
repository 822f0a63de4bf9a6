#pragma once

namespace world {

// A stick's deflection, each component in [-1, 1].
struct Stick {
  double x = 0;
  double y = 0;
};

// What the world is stepped with in one frame, as a recording stores it.
struct Input {
  Stick left, right;
  // The game is paused: the world's clock, its respawn timer, its fades and its blasts run on,
  // the play does not.
  bool paused = false;
  // The app spent the frame in the background: only the world's clock and its respawn timer run.
  bool background = false;
};

}  // namespace world
