/*
 * Shows a ranked list over the whole stage, with a watch button on each row. The page opens with a
 * loading line; the owner later calls setEntries() or setUnavailable(), which empty the list and
 * fill it again. A tap, the back key (after takeBackKey()) and a watch button all end in close(),
 * which takes the page off its parent. Since that can destroy the page, code that runs after
 * close() must not touch its members.
 */
#include "game/services/WorldPage.hpp"

#include <memory>

#include "engine/Image.hpp"
#include "game/services/BoardLook.hpp"
#include "platform/App.hpp"
#include "ui/Button.hpp"
#include "ui/Label.hpp"
#include "ui/LayoutGroup.hpp"
#include "ui/Theme.hpp"

namespace zandrel::ombrisk::services {

namespace {

using namespace boardLook;

std::string row(const WorldBoard::Entry& e) {
  return std::to_string(e.rank) + ". " + std::to_string(e.score) + " " + e.name + " " + day(e.date);
}

}  // namespace

WorldPage::WorldPage(const ui::Theme* theme, Wording wording, float stageWidth, float stageHeight)
    : _theme(theme), _wording(std::move(wording)) {
  setName("worldPage");
  auto dim = std::make_unique<engine::Quad>(stageWidth, stageHeight, dimColor);
  dim->setAlpha(0.96f);
  addChild(std::move(dim));
  auto heading =
      text(_theme, _wording.title, 30, textColor, true, stageWidth, engine::TextAlign::Center);
  heading->setY(18);
  addChild(std::move(heading));

  const float margin = 120, top = 66;
  // On a stage 960 by 640 the panel is 720 wide (960 - 240) and 554 high (640 - 66 - 20).
  addChild(panel(_theme, stageWidth - 2 * margin, stageHeight - top - 20))
      ->setPosition(margin, top);

  auto list = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Vertical);
  list->setGap(1);
  list->setPadding(14);
  list->setPosition(margin + 20, top);
  _list = addChild(std::move(list));
  // Needs _list, so it comes after the list has been added.
  setStatus(_wording.loading);
  hold(onTouch().connect([this](const engine::TouchEvent& event) { handleTouch(event); }));
}

void WorldPage::setStatus(const std::string& line) {
  _status = line;
  // Adds a line without removing the old one; callers that replace the content empty the list
  // first.
  _list->addChild(text(_theme, line, 17, quietColor));
}

void WorldPage::setEntries(const std::vector<WorldBoard::Entry>& entries,
                           const std::optional<WorldBoard::Entry>& own) {
  // The rows on screen, _rows and _ids are rebuilt together, because a button finds its entry by
  // its index in _ids.
  _list->removeChildren();
  _rows.clear();
  _ids.clear();
  for (const WorldBoard::Entry& e : entries) {
    auto line = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Horizontal);
    line->setGap(12);
    line->setVerticalAlign(ui::LayoutGroup::VerticalAlign::Middle);
    line->addChild(text(_theme, std::to_string(e.rank) + ".", 15, quietColor, false, 52,
                        engine::TextAlign::Right));
    line->addChild(
        text(_theme, std::to_string(e.score), 15, textColor, true, 100, engine::TextAlign::Right));
    line->addChild(text(_theme, e.name, 15, textColor, false, 250));
    line->addChild(text(_theme, day(e.date), 14, quietColor, false, 100));
    auto watch =
        std::make_unique<ui::Button>(_theme, "\u25B6 " + _wording.watch, ui::Theme::labelStyle);
    engine::TextFormat format = watch->textFormat();
    format.size = 14;
    format.bold = true;
    format.color = headingColor;
    watch->setTextFormat(format);
    // Read before this entry's id is pushed below, so the first row gets 0 and the index matches
    // its place in _ids.
    std::size_t index = _ids.size();
    hold(watch->onTriggered.connect([this, index] { pressWatch(index); }));
    line->addChild(std::move(watch));
    _list->addChild(std::move(line));
    _rows.push_back(row(e));
    _ids.push_back(e.id);
  }
  std::string mine = own ? _wording.ownRank + ": " + std::to_string(own->rank) + "  (" +
                               std::to_string(own->score) + ")"
                         : std::string();
  // An empty board with no own entry shows "-", so the page is not left blank.
  if (entries.empty()) mine = mine.empty() ? "-" : mine;
  // Drops the earlier text, such as the loading line, when no own rank follows to replace it.
  _status.clear();
  if (!mine.empty()) setStatus(mine);
}

void WorldPage::setUnavailable() {
  _list->removeChildren();
  setStatus(_wording.unavailable);
}

void WorldPage::pressWatch(std::size_t index) {
  if (index >= _ids.size() || _closed) return;
  // The id and the callback are copied to locals because close() may destroy the page that holds
  // them.
  std::string id = _ids[index];
  auto watch = onWatch;
  close();
  if (watch) watch(id);
}

void WorldPage::handleTouch(const engine::TouchEvent& event) {
  if (_tap.lifted(event)) close();
}

void WorldPage::takeBackKey(platform::App& app) {
  // Handlers run newest first, so the page sees the key before the game's pause.
  _backKey = app.addKeyHandler([this](const platform::KeyEvent& key) {
    // A closed page leaves the key to the other handlers.
    if (!key.isBack() || _closed) return false;
    close();
    return true;
  });
}

void WorldPage::close() {
  if (_closed) return;
  // Set before the removal, so a second call made meanwhile returns at once.
  _closed = true;
  _backKey.disconnect();
  // Comes last, as the page may not exist afterwards. A page that was not added to a parent is
  // just marked closed.
  if (parent()) removeFromParent(true);
}

}  // namespace zandrel::ombrisk::services
