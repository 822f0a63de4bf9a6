/*
 * Checks how the platform layer turns SDL game controllers into stick values and back-key events.
 * The dead-zone test calls a plain function with numbers; the other two attach virtual joysticks,
 * so no hardware is needed. SDL device changes and input reach the app through its event pump, so
 * these tests run one frame after a change before they look at its effect.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/App.hpp"

TEST(AppInput, ARadialDeadZoneSilencesSmallDeflectionsAndRescalesTheRest) {
  // With a zone of 0.2, a deflection of 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5. The zone goes by
  // the stick's length, not by axis: (0.1, 0.1) is about 0.14 long and stays silent.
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

  // SDL finds a joystick by instance ID only once it is open, so this lookup depends on the frame
  // run above.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // The axis range is lopsided, -32768 to 32767, yet both ends must read as full deflection within
  // the tolerance.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  app.run([](double) {}, 1);
  EXPECT_NEAR(app.moveInput().x, 1, 1e-3);
  EXPECT_NEAR(app.moveInput().y, 0, 1e-3);
  EXPECT_NEAR(app.aimInput().y, -1, 1e-3);
  EXPECT_EQ(backs, 1);

  SDL_JoystickDetachVirtual(device);
  app.run([](double) {}, 1);
  EXPECT_EQ(app.gamepads(), 0u);
  EXPECT_FALSE(app.moveInput().active);
}

TEST(AppInput, TheUsersPadMappingsAreReadAtStart) {
  // A joystick SDL knows no mapping for is no pad, until a mapping names its GUID.
  auto attach = [] { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 7, 0); };
  // The process ID in the name keeps test processes running side by side out of each other's
  // folder.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ombrisk-pads-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string guid;
  {
    platform::App probe({true, 64, 64, "test"});
    int device = attach();
    ASSERT_GE(device, 0) << SDL_GetError();
    char text[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), text, sizeof text);
    guid = text;
    // Two hex digits make a byte, so characters 4 to 7 are the GUID's bytes 2 and 3.
    guid.replace(4, 4, "0000");  // mapping files give the GUID without its CRC
    probe.run([](double) {}, 1);
    EXPECT_EQ(probe.gamepads(), 0u) << "no mapping yet";
    SDL_JoystickDetachVirtual(device);
  }
  struct Case {
    const char* what;
    std::string content;  // empty: no file at all
    std::size_t pads;
  };
  // Button b6 and axis a1 are the highest used, which the 7 buttons and 2 axes of the virtual
  // joystick just cover. SDL skips a mapping whose platform field names another system, so the
  // last case needs Linux.
  const std::string mapping =
      guid + ",A pad of the user's own,a:b0,b:b1,start:b6,leftx:a0,lefty:a1,platform:Linux,";
  for (const Case& c : {Case{"no file", "", 0}, Case{"not mappings", "just some words\n", 0},
                        Case{"a mapping", "# the user's pads\n" + mapping + "\n", 1}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::path file = dir / "gamecontrollerdb.txt";
    std::filesystem::remove(file);
    if (!c.content.empty()) std::ofstream(file) << c.content;
    platform::App app({true, 64, 64, "test"});
    // The mappings are read before the joystick is attached, so they are known by the time the
    // frame handles its arrival.
    app.readPadMappings(file);
    int device = attach();
    ASSERT_GE(device, 0) << SDL_GetError();
    app.run([](double) {}, 1);
    EXPECT_EQ(app.gamepads(), c.pads);
    SDL_JoystickDetachVirtual(device);
    app.run([](double) {}, 1);
  }
  std::filesystem::remove_all(dir);
}
