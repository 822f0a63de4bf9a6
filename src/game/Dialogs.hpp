#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Signal.hpp"

namespace platform {
class App;
}
namespace engine {
class Stage;
}
namespace ui {
class Alert;
class Theme;
}  // namespace ui
namespace zandrel::lang {
class Lang;
}

namespace zandrel::ombrisk {

// What the game tells and asks the player over every screen: alerts with one button, notices
// near the bottom of the stage, and the question whether to quit. Until the menu first shows,
// what is told waits for it, so that it stands above the menu and wears the theme's skins.
class Dialogs {
 public:
  static constexpr double noticeSeconds = 3.0;
  static constexpr double failureSeconds = 6.0;  // a failed save

  // All four are borrowed and outlive the dialogs; the alerts and notices open on `stage`.
  // Without an app, the quit question's "quit" answer does nothing.
  Dialogs(engine::Stage& stage, const ui::Theme* theme, const lang::Lang& lang, platform::App* app);

  // A line that needs no answer, gone after `seconds`; a new one replaces it.
  void notify(const std::string& text, double seconds = noticeSeconds);
  // F12: the screenshot's file name, in the player's language; an empty path: it failed.
  void tellScreenshot(const std::filesystem::path& file);
  // A message with an "OK" button; `onClosed` (may be empty) runs when it closes.
  void alert(const std::string& message, std::function<void()> onClosed);

  // Told as soon as the menu has shown: now when it has, otherwise when it first does (one of
  // each kind waits; a later one replaces it).
  void alertOnceShown(const std::string& message);
  void notifyOnceShown(const std::string& text, double seconds);
  // The menu shows for the first time: the waiting alert opens, then the waiting notice.
  void menuShown();

  // Asks whether to quit the program (desktop); its "quit" answer ends the app's frame loop.
  // Asked again while the question is open, it closes the question.
  void askToQuit();
  bool quitAsked() const { return _quitQuestion != nullptr; }
  bool isQuitQuestion(const ui::Alert* alert) const {
    return alert != nullptr && alert == _quitQuestion;
  }

 private:
  engine::Stage& _stage;
  const ui::Theme* _theme;
  const lang::Lang& _lang;
  platform::App* _app;
  bool _menuShown = false;
  std::string _waitingAlert;
  std::string _waitingNotice;
  double _waitingNoticeSeconds = noticeSeconds;
  ui::Alert* _quitQuestion = nullptr;  // borrowed: the alert lives above the stage
  // The dialogs' listeners on the alerts they open, unhooked with the dialogs.
  std::vector<platform::Connection> _hooks;
};

}  // namespace zandrel::ombrisk
