/*
 * Lays out a leaderboard over the stage and closes it on a tap. The constructor builds everything
 * from the data it is given: a dim layer, two panels, the score and achievement lists and the
 * closing hint. Watch entries and the world button are added by later calls. A tap, a watch entry
 * and the world button all end in close(), and the _closed flag lets only the first of them take
 * effect.
 */
#include "game/services/LeaderboardView.hpp"

#include <memory>

#include "engine/Image.hpp"
#include "game/services/BoardLook.hpp"
#include "ui/Button.hpp"
#include "ui/Label.hpp"
#include "ui/LayoutGroup.hpp"
#include "ui/Theme.hpp"

namespace zandrel::ombrisk::services {

namespace {

constexpr float dateWidth = 100;

using namespace boardLook;

}  // namespace

LeaderboardView::LeaderboardView(const ui::Theme* theme, const std::string& title,
                                 const std::vector<LocalServicesStore::Score>& scores,
                                 const std::vector<LocalServicesStore::Achievement>& achievements,
                                 const BoardWording& wording, float stageWidth, float stageHeight)
    : _theme(theme) {
  setName("leaderboardView");
  auto dim = std::make_unique<engine::Quad>(stageWidth, stageHeight, dimColor);
  dim->setAlpha(0.94f);
  addChild(std::move(dim));

  const float margin = 40, gap = 30;
  // On a stage 1000 wide each panel gets (1000 - 80 - 30) / 2 = 445, so they start at 40 and 515
  // and the second ends at 960, one margin from the edge.
  const float panelWidth = (stageWidth - 2 * margin - gap) / 2;
  // The panels end 70 above the bottom of the stage, which leaves a strip for the watch entries
  // and the hint.
  const float panelTop = 100, panelHeight = stageHeight - panelTop - 70;

  auto heading = text(_theme, title, 34, textColor, true, stageWidth, engine::TextAlign::Center);
  heading->setY(32);
  addChild(std::move(heading));

  for (int column = 0; column < 2; ++column) {
    addChild(panel(_theme, panelWidth, panelHeight))
        ->setPosition(margin + float(column) * (panelWidth + gap), panelTop);
  }

  auto left = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Vertical);
  left->setGap(6);
  left->setPadding(22);
  left->setPosition(margin, panelTop);
  left->addChild(text(_theme, wording.topScores, 22, headingColor, true));
  if (scores.empty()) left->addChild(text(_theme, wording.noScore, 18, quietColor));
  // Ranks follow the order of `scores`, which must already be sorted, best first.
  for (std::size_t i = 0; i < scores.size(); ++i) addScoreRow(*left, i + 1, scores[i]);
  addChild(std::move(left));

  auto right = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Vertical);
  right->setGap(3);
  right->setPadding(22);
  right->setPosition(margin + panelWidth + gap, panelTop);
  right->addChild(text(_theme, wording.achievements, 22, headingColor, true));
  // Kept because addWatchEntries() runs later, when `wording` is no longer at hand.
  _watchWord = wording.watch;
  if (achievements.empty()) right->addChild(text(_theme, wording.noAchievement, 18, quietColor));
  // The name gets what is left of the panel after 44 of padding, the date column and the gap of
  // 12: 445 - 44 - 100 - 12 = 289.
  for (const auto& a : achievements)
    addAchievementRow(*right, a, wording, panelWidth - 44 - dateWidth - 12);
  addChild(std::move(right));

  auto hint =
      text(_theme, wording.closeHint, 16, quietColor, false, stageWidth, engine::TextAlign::Center);
  hint->setY(stageHeight - 44);
  addChild(std::move(hint));

  hold(onTouch().connect([this](const engine::TouchEvent& event) { handleTouch(event); }));
}

// The columns take 34 + 100 + 124 + 100 and three gaps of 12, 394 in all. With the list's padding
// of 22 on each side a row needs a panel 438 wide.
void LeaderboardView::addScoreRow(ui::LayoutGroup& list, std::size_t rank,
                                  const LocalServicesStore::Score& s) {
  auto row = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Horizontal);
  row->setGap(12);
  row->addChild(text(_theme, std::to_string(rank) + ".", 18, quietColor, false, 34,
                     engine::TextAlign::Right));
  row->addChild(
      text(_theme, std::to_string(s.score), 18, textColor, true, 100, engine::TextAlign::Right));
  row->addChild(text(_theme, s.player, 18, textColor, false, 124));
  row->addChild(text(_theme, day(s.date), 16, quietColor, false, dateWidth));
  list.addChild(std::move(row));
  // The same row as one string, such as "1. 500 Player 2024-05-01", for scoreRows().
  _scoreRows.push_back(std::to_string(rank) + ". " + std::to_string(s.score) + " " + s.player +
                       " " + day(s.date));
}

void LeaderboardView::addAchievementRow(ui::LayoutGroup& list,
                                        const LocalServicesStore::Achievement& a,
                                        const BoardWording& wording, float width) {
  const std::string name = wording.achievementName(a.id);
  auto row = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Horizontal);
  row->setGap(12);
  row->addChild(text(_theme, name, 15, textColor, false, width));
  row->addChild(text(_theme, day(a.date), 15, quietColor, false, dateWidth));
  list.addChild(std::move(row));
  _achievementRows.push_back(name + " " + day(a.date));
}

void LeaderboardView::handleTouch(const engine::TouchEvent& event) {
  if (_tap.lifted(event)) close();
}

void LeaderboardView::close() {
  if (_closed) return;
  // Set before the signal, so a listener that calls close() again returns at once and onClosed is
  // emitted only once.
  _closed = true;
  onClosed.emit();
  // A view that was never added, or that a listener has already taken off, has no parent to be
  // removed from.
  if (parent()) removeFromParent(true);
}

// ---- kept best games to watch again

void LeaderboardView::addWatchEntries(const std::vector<Watch>& games,
                                      std::function<void(const std::filesystem::path&)> watch) {
  // One callback serves all entries, so a second call replaces it for the earlier ones too.
  _watch = std::move(watch);
  if (games.empty()) return;
  auto row = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Horizontal);
  row->setGap(24);
  for (const Watch& game : games) {
    std::string label = _watchWord + "  " + game.mode + "  " + std::to_string(game.score);
    auto button = std::make_unique<ui::Button>(_theme, "\u25B6 " + label, ui::Theme::labelStyle);
    engine::TextFormat format = button->textFormat();
    format.size = 18;
    format.bold = true;
    format.color = headingColor;
    button->setTextFormat(format);
    // This is the place the file takes when it is pushed below. The button captures the index by
    // value, and rows and files must grow together for it to stay right.
    std::size_t index = _watchFiles.size();
    hold(button->onTriggered.connect([this, index] { pressWatch(index); }));
    row->addChild(std::move(button));
    _watchRows.push_back(label);
    _watchFiles.push_back(game.file);
  }
  ui::LayoutGroup* placed = addChild(std::move(row));
  // Along the bottom, between the panels and the closing hint.
  placed->setPosition(44, height() - 68);
}

void LeaderboardView::addWorldButton(const std::string& label, std::function<void()> open) {
  auto button = std::make_unique<ui::Button>(_theme, label + " \u25B6", ui::Theme::labelStyle);
  engine::TextFormat format = button->textFormat();
  format.size = 20;
  format.bold = true;
  format.color = headingColor;
  button->setTextFormat(format);
  // A press after the view has closed does nothing, so `open` runs at most once. It comes after
  // close(), so the new page opens once onClosed listeners have run.
  hold(button->onTriggered.connect([this, open = std::move(open)] {
    if (_closed) return;
    close();
    if (open) open();
  }));
  ui::Button* placed = addChild(std::move(button));
  // The button's own width is subtracted so that its right edge stays 44 from the view's, however
  // long the label is.
  placed->setPosition(width() - placed->width() - 44, 40);
}

void LeaderboardView::pressWatch(std::size_t index) {
  if (index >= _watchFiles.size() || _closed) return;
  // The file and the callback are copied before close(), so the call below does not depend on the
  // members of a view that has been disposed.
  std::filesystem::path file = _watchFiles[index];
  auto watch = _watch;
  close();
  if (watch) watch(file);
}

}  // namespace zandrel::ombrisk::services
