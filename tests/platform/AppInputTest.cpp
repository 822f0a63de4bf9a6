/*
 * Checks how analog sticks reach the game, first through the dead-zone arithmetic on its own and
 * then through an App fed by an SDL virtual pad. In the second test each change to the pad is
 * followed by a one-frame run, because the App notices it only when that frame pumps the events.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/App.hpp"

TEST(AppInput, ARadialDeadZoneSilencesSmallDeflectionsAndRescalesTheRest) {
  struct Case {
    float x, y, outX, outY;
    bool active;
  } cases[] = {
      {0.1f, 0.1f, 0, 0, false},  // inside the zone, whatever the direction
      {0.15f, 0.0f, 0, 0, false},
      {0.6f, 0.0f, 0.5f, 0, true},  // halfway out of the zone reads half
      {1.0f, 0.0f, 1, 0, true},
      {0.0f, -1.0f, 0, -1, true},
      {1.0f, 1.0f, 0.7071f, 0.7071f, true},  // a corner is clamped to the unit circle
  };
  for (const Case& c : cases) {
    platform::StickInput s = platform::App::applyDeadZone(c.x, c.y, 0.2f);
    EXPECT_EQ(s.active, c.active) << c.x << "," << c.y;
    EXPECT_NEAR(s.x, c.outX, 1e-3) << c.x << "," << c.y;
    EXPECT_NEAR(s.y, c.outY, 1e-3) << c.x << "," << c.y;
  }
}

TEST(AppInput, APadPluggedInWhileRunningDrivesTheSticksAndItsStartIsTheBackKey) {
  platform::App app({true, 320, 180, "test"});
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  int backs = 0;
  auto hook32 = app.addKeyHandler([&](const platform::KeyEvent& e) {
    backs += e.isBack();
    return true;
  });
  app.run([](double) {}, 1);  // the frame's event pump opens the new pad
  ASSERT_EQ(app.gamepads(), 1u);

  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);
  // These are the two ends of SDL's signed 16-bit axis range, which must read as 1 and -1.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  app.run([](double) {}, 1);
  EXPECT_NEAR(app.moveInput().x, 1, 1e-3);
  EXPECT_NEAR(app.moveInput().y, 0, 1e-3);
  EXPECT_NEAR(app.aimInput().y, -1, 1e-3);
  EXPECT_EQ(backs, 1);

  // The stick is still fully deflected when the pad goes, so this also shows that the last reading
  // does not stay behind.
  SDL_JoystickDetachVirtual(device);
  app.run([](double) {}, 1);
  EXPECT_EQ(app.gamepads(), 0u);
  EXPECT_FALSE(app.moveInput().active);
}
