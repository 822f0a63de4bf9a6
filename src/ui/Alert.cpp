/*
 * Builds a modal alert on a stage and keeps the stage's list of open alerts in step with it.
 * show() constructs the alert, sizes it to the stage, adds it and lists it. A button press ends in
 * closeWith(), which emits the signals, while close() ends it silently; both clear _open first, so
 * only the first closing takes effect. forget() is shared by every way out, including disposal and
 * destruction.
 */
#include "ui/Alert.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Context.hpp"
#include "engine/Image.hpp"
#include "engine/Stage.hpp"
#include "ui/Button.hpp"
#include "ui/Label.hpp"
#include "ui/LayoutGroup.hpp"
#include "ui/Theme.hpp"

namespace ui {

namespace {

// The alerts open on one stage, bottom to top, kept in its context; an alert holds on to the
// list weakly, as it may outlive the context that kept it.
struct OpenAlerts {
  std::shared_ptr<std::vector<Alert*>> list = std::make_shared<std::vector<Alert*>>();
};

const std::shared_ptr<std::vector<Alert*>>& openOn(const engine::Stage& stage) {
  return stage.context()->share<OpenAlerts>().list;
}

}  // namespace

Alert* Alert::show(engine::Stage& stage, const Theme* theme, const std::string& message,
                   const std::vector<std::string>& buttons) {
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<Alert> alert(new Alert(theme, message, buttons));
  alert->setSize(stage.stageWidth(), stage.stageHeight());
  Alert* raw = stage.addChild(std::move(alert));
  const auto& list = openOn(stage);
  list->push_back(raw);
  raw->_openOnStage = list;
  raw->validate();
  return raw;
}

std::vector<Alert*> Alert::openAlerts(const engine::Stage& stage) {
  // Returns a copy, so a caller may close alerts while walking the result.
  return *openOn(stage);
}

Alert::Alert(const Theme* theme, const std::string& message,
             const std::vector<std::string>& buttons)
    : Control(theme) {
  setSize(engine::Stage::defaultWidth, engine::Stage::defaultHeight);
  setHitsOwnArea(true);  // the overlay swallows every touch meant for what lies below
  // One point square, because layoutChildren() stretches it over the whole alert.
  auto overlay = std::make_unique<engine::Quad>(1, 1, 0x000000);
  overlay->setAlpha(0.6f);
  _overlay = addChild(std::move(overlay));

  _panel = addChild(std::make_unique<LayoutGroup>(LayoutGroup::Direction::Vertical));
  _panel->setHorizontalAlign(LayoutGroup::HorizontalAlign::Center);
  _panel->setGap(28);
  _panel->setPadding({32, 40, 32, 40});
  _panel->setMinSize(360, 0);
  _message = _panel->addChild(std::make_unique<Label>(theme, message));
  _message->setMaxWidth(560);
  engine::TextFormat format = _message->textFormat();
  format.align = engine::TextAlign::Center;
  _message->setTextFormat(format);

  _row = _panel->addChild(std::make_unique<LayoutGroup>(LayoutGroup::Direction::Horizontal));
  _row->setGap(24);
  _row->setVerticalAlign(LayoutGroup::VerticalAlign::Middle);
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    const std::string& label = buttons[index];
    Button* button = _row->addChild(std::make_unique<Button>(theme, label));
    // Raises the minimum width to 160 but keeps a larger one: 120 becomes 160, 200 stays 200.
    button->setMinSize(std::max(button->minWidth(), 160.0f), button->minHeight());
    // The handler copies the index and label, as the caller's vector may be gone by the time of
    // the press.
    hold(button->onTriggered.connect([this, index, label] { closeWith(index, label); }));
    _buttons.push_back(button);
  }
  // Styled last, when the panel, message and buttons exist, so the theme can override the settings
  // above.
  if (theme) theme->styleAlert(*this);
}

Alert::~Alert() {
  forget();
}

const std::string& Alert::message() const {
  return _message->text();
}

std::vector<std::string> Alert::buttonLabels() const {
  std::vector<std::string> labels;
  for (const Button* b : _buttons) labels.push_back(b->label());
  return labels;
}

void Alert::setOverlay(unsigned rgb, float alpha) {
  static_cast<engine::Image*>(_overlay)->setColor(rgb);
  _overlay->setAlpha(alpha);
}

void Alert::close() {
  if (!_open) return;
  _open = false;
  forget();
  removeFromParent(true);
}

// With equal labels the first button in the row is pressed. It goes through trigger(), so the
// closing and the signals are those of a tap.
bool Alert::press(const std::string& label) {
  if (!_open) return false;
  for (Button* b : _buttons) {
    if (b->label() == label) {
      b->trigger();
      return true;
    }
  }
  return false;
}

// The alert is closed, unlisted and off the display before anyone is told, so a listener that
// calls close() or press() on it changes nothing and one that opens another alert finds this one
// gone from the list.
void Alert::closeWith(std::size_t index, const std::string& label) {
  if (!_open) return;
  _open = false;
  forget();
  // Freed at the end of the frame, so this object outlives its listeners' call.
  removeFromParent(true);
  // A copy of its own, so the text does not depend on the button handler's captured string while
  // listeners run.
  std::string chosen = label;
  onChosen.emit(index);
  onChosen.clear();
  onClose.emit(chosen);
  onClose.clear();
}

// Does nothing when the context, and the list with it, is already gone; the reset makes repeated
// calls harmless.
void Alert::forget() {
  if (auto list = _openOnStage.lock())
    list->erase(std::remove(list->begin(), list->end(), this), list->end());
  _openOnStage.reset();
}

// Covers an alert disposed of without being closed: it counts as closed and leaves the list, with
// no signal.
void Alert::dispose() {
  _open = false;
  forget();
  Control::dispose();
}

void Alert::layoutChildren() {
  const float w = localWidth(), h = localHeight();
  _overlay->setPosition(0, 0);
  _overlay->setWidth(w);
  _overlay->setHeight(h);
  // The panel's size must be settled before it can be centred. Rounding keeps it on whole points:
  // a 361 wide panel in 800 goes to 220, not 219.5.
  _panel->validate();
  float pw = _panel->localWidth(), ph = _panel->localHeight();
  _panel->setPosition(std::round((w - pw) / 2), std::round((h - ph) / 2));
}

}  // namespace ui
