/*
 * Opens alerts and notices on the stage, and holds back what is told before the menu first shows.
 * The waiting texts sit in one slot per kind until menuShown() empties them; the quit question is
 * tracked by a borrowed pointer that is cleared when it closes.
 */
#include "game/Dialogs.hpp"

#include <utility>

#include "game/lang/Lang.hpp"
#include "platform/App.hpp"
#include "ui/Alert.hpp"
#include "ui/Notice.hpp"

namespace zandrel::ombrisk {

Dialogs::Dialogs(engine::Stage& stage, const ui::Theme* theme, const lang::Lang& lang,
                 platform::App* app)
    : _stage(stage), _theme(theme), _lang(lang), _app(app) {}

void Dialogs::notify(const std::string& text, double seconds) {
  ui::Notice::show(_stage, _theme, text, seconds);
}

void Dialogs::tellScreenshot(const std::filesystem::path& file) {
  if (file.empty()) {
    // An empty text from the language table falls back to English, here and below.
    std::string text = _lang.getLang("screenshot_failed");
    notify(text.empty() ? "The screenshot could not be saved." : text);
    return;
  }
  std::string text = _lang.getLang("screenshot_saved");
  notify((text.empty() ? "Screenshot saved:" : text) + " " + file.filename().string());
}

void Dialogs::alert(const std::string& message, std::function<void()> onClosed) {
  // The connection is kept in _hooks, so the listener lasts as long as the dialogs do.
  _hooks.push_back(ui::Alert::show(_stage, _theme, message, {"OK"})
                       ->onClose.connect([onClosed](const std::string&) {
                         if (onClosed) onClosed();
                       }));
}

void Dialogs::alertOnceShown(const std::string& message) {
  if (_menuShown) return alert(message, nullptr);
  // An empty string means that nothing waits, so an empty message is never shown later.
  _waitingAlert = message;
}

void Dialogs::notifyOnceShown(const std::string& text, double seconds) {
  if (_menuShown) return notify(text, seconds);
  _waitingNotice = text;
  _waitingNoticeSeconds = seconds;
}

void Dialogs::menuShown() {
  if (_menuShown) return;
  // Set before the texts are told, and later calls return early, so each waiting text is told
  // once.
  _menuShown = true;
  if (!_waitingAlert.empty()) alert(std::exchange(_waitingAlert, {}), nullptr);
  if (!_waitingNotice.empty()) notify(std::exchange(_waitingNotice, {}), _waitingNoticeSeconds);
}

void Dialogs::askToQuit() {
  if (_quitQuestion) {
    ui::Alert* open = _quitQuestion;
    // Cleared before close(), so that quitAsked() is already false for whatever runs as the alert
    // closes.
    _quitQuestion = nullptr;
    open->close();
    return;
  }
  // The answer is recognised by its label, so the captured text must be the very one on the
  // button, and the "stay" text must differ from it.
  const std::string quit = _lang.getLang("quit");
  _quitQuestion = ui::Alert::show(_stage, _theme, _lang.getLang("quit_question"),
                                  {quit, _lang.getLang("stay")});
  _hooks.push_back(_quitQuestion->onClose.connect([this, quit](const std::string& label) {
    _quitQuestion = nullptr;
    if (label == quit && _app) _app->quit();
  }));
}

}  // namespace zandrel::ombrisk
