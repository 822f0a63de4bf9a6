#include <SDL.h>

#include "GameFixture.hpp"
#include "game/lang/Lang.hpp"
#include "game/screens/Playing.hpp"
#include "game/screens/Welcome.hpp"
#include "ui/Joystick.hpp"
#include "world/World.hpp"

using namespace game_test;

namespace {

class DesktopPlay : public GameFixture {
 protected:
  void startGame() {
    boot();
    game().keeper().setGlobalVar("score-crescendo", 5);  // no first-play help
    screen<zandrel::ombrisk::screens::Welcome>().launchButton("Duzevivaz")->trigger();
    frames(2);
    ASSERT_NE(game().play(), nullptr);
  }
};

TEST_F(DesktopPlay, TheHandedOverViewportIsTheStage) {
  boot();
  ASSERT_TRUE(game().viewport);
  EXPECT_EQ(game().viewport->x, 0);
  EXPECT_EQ(game().viewport->y, 0);
  EXPECT_EQ(game().viewport->width, 960);
  EXPECT_EQ(game().viewport->height, 540);
}

TEST_F(DesktopPlay, AGamepadMovesAimsAndPausesThroughTheSameSticksAsFingers) {
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  startGame();
  SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(pad, nullptr);

  float x0 = game().play()->world().ship().x;
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  // Straight up, as a key would hold it: it still fires.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  seconds(0.5);
  EXPECT_NEAR(game().arena().joystickL()->velocityX(), -1, 1e-3);
  EXPECT_LT(game().play()->world().ship().x, x0 - 100);        // 400 points a second to the left
  EXPECT_FALSE((game().play()->world().shots().size() == 0));  // the right stick fires

  // Letting go centres the sticks once; Start pauses and opens the dialog, as the back key does.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 0);
  frames(2);
  EXPECT_EQ(game().arena().joystickL()->velocityX(), 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
  frames(2);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
  frames(1);
  EXPECT_TRUE(game().play()->paused());
  EXPECT_TRUE(screen<zandrel::ombrisk::screens::Playing>().pauseShown());
  SDL_JoystickDetachVirtual(device);
  frames(1);
}

TEST_F(DesktopPlay, APadRemovedInTheMiddleOfAGamePausesIt) {
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  startGame();
  ASSERT_EQ(app.gamepads(), 1u);
  ASSERT_FALSE(game().play()->paused());
  SDL_JoystickDetachVirtual(device);
  frames(2);
  EXPECT_EQ(app.gamepads(), 0u);
  EXPECT_TRUE(game().play()->paused());
  EXPECT_TRUE(screen<zandrel::ombrisk::screens::Playing>().pauseShown());
  // The game stays paused until the player goes on; a removal does not toggle it back.
  int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(again, 0) << SDL_GetError();
  frames(2);
  SDL_JoystickDetachVirtual(again);
  frames(2);
  EXPECT_TRUE(game().play()->paused());
  EXPECT_EQ(openAlerts().size(), 1u);
}

TEST_F(DesktopPlay, LosingFocusPausesTheGameAndComingBackLeavesItPaused) {
  startGame();
  app.onDeactivate.emit();
  frames(3);
  EXPECT_TRUE(game().play()->paused());
  EXPECT_TRUE(screen<zandrel::ombrisk::screens::Playing>().pauseShown());
  app.onActivate.emit();
  frames(3);
  EXPECT_TRUE(game().play()->paused());
  EXPECT_EQ(openAlerts().size(), 1u);
}

}  // namespace

namespace {

// A key as the app runtime hands it over.
platform::KeyEvent key(int scancode) {
  platform::KeyEvent event;
  event.scancode = scancode;
  return event;
}

TEST_F(DesktopPlay, TheKeyboardAloneWalksTheMenusPlaysAndPauses) {
  boot();
  // Right to the second page, Enter launches its mode, Enter closes the help.
  EXPECT_TRUE(app.dispatchKey(key(SDL_SCANCODE_RIGHT)));
  frames(40);
  EXPECT_EQ(screen<zandrel::ombrisk::screens::Welcome>().index(), 1);
  EXPECT_TRUE(app.dispatchKey(key(SDL_SCANCODE_RETURN)));
  frames(2);
  ASSERT_NE(game().play(), nullptr);
  EXPECT_EQ(game().catalogue().modes()[std::size_t(game().flow().modeID())].name, "Vovevazaruv");
  EXPECT_TRUE(game().play()->paused());
  EXPECT_TRUE(app.dispatchKey(key(SDL_SCANCODE_RETURN)));
  frames(2);
  EXPECT_FALSE(game().play()->paused());
  // In play the arrows are the ship's, not the menu's.
  EXPECT_FALSE(app.dispatchKey(key(SDL_SCANCODE_LEFT)));
  // Escape pauses; Enter then answers the dialog with its first button, continue.
  EXPECT_TRUE(app.dispatchKey(key(SDL_SCANCODE_ESCAPE)));
  frames(1);
  EXPECT_TRUE(game().play()->paused());
  EXPECT_TRUE(app.dispatchKey(key(SDL_SCANCODE_RETURN)));
  frames(1);
  EXPECT_FALSE(game().play()->paused());
}

}  // namespace

namespace {

TEST_F(DesktopPlay, HoldingTheBackKeyTogglesPauseOncePerPress) {
  startGame();
  struct Case {
    int scancode;
  };
  for (Case c : {Case{SDL_SCANCODE_ESCAPE}, Case{SDL_SCANCODE_A}, Case{SDL_SCANCODE_AC_BACK}}) {
    const bool before = game().play()->paused();
    platform::KeyEvent press;
    press.scancode = c.scancode;
    EXPECT_TRUE(app.dispatchKey(press));
    // Held down: the key repeats at the keyboard's rate; the repeats are taken but change nothing.
    platform::KeyEvent held = press;
    held.repeat = true;
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(app.dispatchKey(held)) << c.scancode;
    frames(1);
    EXPECT_NE(game().play()->paused(), before) << c.scancode;
    EXPECT_EQ(screen<zandrel::ombrisk::screens::Playing>().pauseShown(), game().play()->paused())
        << c.scancode;
  }
}

}  // namespace

namespace {

TEST_F(DesktopPlay, OnAComputerTheWordsNameTheKeysAndEscapeOnTheMenuAsksBeforeQuitting) {
  desktop = true;
  boot("fr");
  const auto& lang = game().lang();
  EXPECT_EQ(game().catalogue().modes()[0].help, lang.getLang("Duzevivaz-help-desktop"));
  EXPECT_NE(game().catalogue().modes()[0].help, lang.getLang("Duzevivaz-help"));

  auto& welcome = screen<zandrel::ombrisk::screens::Welcome>();
  ASSERT_NE(welcome.quitButton(), nullptr);
  EXPECT_EQ(welcome.quitButton()->label(), "Quitter");
  // Escape opens the question and closes it again; the button opens it too.
  EXPECT_TRUE(app.dispatchKey(key(SDL_SCANCODE_ESCAPE)));
  ASSERT_EQ(openAlerts().size(), 1u);
  EXPECT_EQ(openAlerts()[0]->message(), "Quitter Ombrisk ?");
  EXPECT_TRUE(app.dispatchKey(key(SDL_SCANCODE_ESCAPE)));
  frames(1);
  EXPECT_TRUE(openAlerts().empty());
  welcome.quitButton()->trigger();
  ASSERT_EQ(openAlerts().size(), 1u);
  openAlerts()[0]->press("Rester");
  frames(1);
  EXPECT_FALSE(game().dialogs().quitAsked());
  EXPECT_EQ(activeID(), "Welcome");

  // In a game the pause prompt names Escape.
  game().keeper().setGlobalVar("score-crescendo", 5);
  welcome.launchButton("Duzevivaz")->trigger();
  frames(2);
  EXPECT_TRUE(app.dispatchKey(key(SDL_SCANCODE_ESCAPE)));
  auto& playing = screen<zandrel::ombrisk::screens::Playing>();
  ASSERT_TRUE(playing.pauseShown());
  EXPECT_EQ(playing.pauseDialog()->message(), lang.getLang("paused_desktop"));
  playing.pauseDialog()->press("Quitter");
  frames(2);

  // Quit ends the frame loop.
  ASSERT_EQ(activeID(), "Welcome");
  EXPECT_TRUE(app.dispatchKey(key(SDL_SCANCODE_ESCAPE)));
  ASSERT_EQ(openAlerts().size(), 1u);
  openAlerts()[0]->press("Quitter");
  const long long before = app.frameCount();
  frames(3);
  EXPECT_EQ(app.frameCount(), before);
}

TEST_F(DesktopPlay, APhoneKeepsItsWordsAndLeavesTheBackKeyOnTheMenuToTheSystem) {
  boot();
  EXPECT_EQ(game().catalogue().modes()[0].help, game().lang().getLang("Duzevivaz-help"));
  EXPECT_EQ(screen<zandrel::ombrisk::screens::Welcome>().quitButton(), nullptr);
  EXPECT_FALSE(app.dispatchKey(key(SDL_SCANCODE_ESCAPE)));
  EXPECT_TRUE(openAlerts().empty());
}

}  // namespace
