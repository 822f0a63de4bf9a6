/*
 * Checks which theme a control asks for its look, using a theme that sets no look and only records
 * the requests. A control is given its theme when it is made, asks it at once and asks the same
 * one again when its style name changes. With a null theme it asks nobody, even if another theme
 * exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.hpp"
#include "engine/Stage.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
#include "ui/Check.hpp"
#include "ui/Joystick.hpp"
#include "ui/Label.hpp"
#include "ui/Theme.hpp"

namespace {

// Notes every look it is asked for, as "kind style".
struct RecordingTheme : ui::Theme {
  // Mutable because the styling calls that write to it are const.
  mutable std::vector<std::string> asked;
  void styleButton(ui::Button& b) const override { asked.push_back("button " + b.styleName()); }
  void styleLabel(ui::Label& l) const override { asked.push_back("label " + l.styleName()); }
  void styleCheck(ui::Check&) const override { asked.push_back("check"); }
  void styleAlert(ui::Alert&) const override { asked.push_back("alert"); }
  void styleJoystick(ui::Joystick&) const override { asked.push_back("joystick"); }
};

using Asked = std::vector<std::string>;

TEST(Theme, AControlIsStyledByTheThemeItWasMadeWithAndKeepsItWhenItsStyleChanges) {
  RecordingTheme made;
  ui::Button button(&made, "Jouer", ui::Theme::blackStyle);
  ui::Label label(&made, "12 450", ui::Theme::bigStyle);
  ui::Check check(&made);
  ui::Joystick stick(&made);
  // The entries follow the order of construction, which shows that each constructor asks for its
  // look itself.
  EXPECT_EQ(made.asked, (Asked{"button black", "label big", "check", "joystick"}));

  // A theme made later styles nothing made before it.
  RecordingTheme later;
  button.setStyleName(ui::Theme::labelStyle);
  label.setStyleName(ui::Theme::blackStyle);
  // Four entries from construction and one for each of the two style changes.
  EXPECT_EQ(made.asked.size(), 6u);
  EXPECT_EQ(made.asked[4], "button label");
  EXPECT_EQ(made.asked[5], "label black");
  EXPECT_TRUE(later.asked.empty());
  EXPECT_EQ(button.theme(), &made);
}

TEST(Theme, WithoutAThemeControlsStayBareAndStillWork) {
  RecordingTheme alive;
  ui::Button button(nullptr, "Jouer", ui::Theme::blackStyle);
  button.setStyleName(ui::Theme::labelStyle);
  EXPECT_EQ(button.skin(ui::Button::State::Up), nullptr);
  ui::Joystick stick(nullptr);
  EXPECT_EQ(stick.width(), ui::Joystick::size);  // the plain stick, still usable
  EXPECT_TRUE(alive.asked.empty());
}

TEST(Theme, AnAlertDressesItsMessageAndButtonsInTheThemeItOpensWith) {
  engine::Stage stage;
  RecordingTheme look, other;
  ui::Alert* alert = ui::Alert::show(stage, &look, "En pause", {"Continuer", "Quitter"});
  // The message and the two buttons are styled before the alert that holds them.
  EXPECT_EQ(look.asked, (Asked{"label ", "button ", "button ", "alert"}));
  EXPECT_TRUE(other.asked.empty());
  alert->close();
  // Releases what the closed alert left behind while the theme still exists; the stage, declared
  // first, would outlive it.
  stage.context()->flushReleases();
}

}  // namespace
