/*
 * Loads a shipped language file into the fake host, builds a game screen on a stage and checks
 * that its texts keep inside a given rectangle. Each test runs once per language code given at the
 * end. texts() lays the tree out while walking it and collects text bounds, which expectInside()
 * then compares with the room. The host has to be filled in SetUp, before a test constructs its
 * screen from it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "engine/Stage.hpp"
#include "engine/TextField.hpp"
#include "game/screens/Debrief.hpp"
#include "game/screens/FakeHost.hpp"
#include "game/screens/Welcome.hpp"
#include "ui/Button.hpp"
#include "ui/Label.hpp"
#include "ui/ScrollContainer.hpp"

namespace screens_test {
namespace {

using zandrel::ombrisk::screens::Debrief;
using zandrel::ombrisk::screens::Welcome;

// Every text of a screen, laid out in each of the game's languages, stays inside its room.
class LayoutTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string file = std::string(OMBRISK_SOURCE_DIR) + "/assets/xml/lang-" + GetParam() + ".xml";
    ASSERT_TRUE(table.load(file)) << file;
    host->table = &table;
    host->catalogue = twoModes();
    host->signedIn = true;
    // The largest 32-bit int gives the highscore line ten digits to fit in.
    host->record = {{"score-classic", 2147483647}};
  }
  void TearDown() override { stage.reset(); }

  // The texts under `root` with their bounds in the space of `space`, laid out as for drawing.
  static std::vector<std::pair<std::string, engine::Rect>> texts(
      engine::DisplayObject& root, const engine::DisplayObject& space) {
    std::vector<std::pair<std::string, engine::Rect>> found;
    std::function<void(engine::DisplayObject&)> walk = [&](engine::DisplayObject& node) {
      // An invisible node drops its whole subtree, so hidden texts need no room.
      if (!node.visible()) return;
      // Validating before reading bounds or children matters, since a control's pending layout can
      // still move or resize what lies below it.
      if (auto* control = dynamic_cast<ui::Control*>(&node)) control->validate();
      if (auto* field = dynamic_cast<engine::TextField*>(&node)) {
        if (!field->text().empty()) found.emplace_back(field->text(), field->bounds(&space));
      }
      if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) {
        for (std::size_t i = 0; i < sprite->numChildren(); ++i) walk(*sprite->childAt(i));
      }
    };
    walk(root);
    return found;
  }
  static void expectInside(const std::vector<std::pair<std::string, engine::Rect>>& found,
                           engine::Rect room) {
    // Without this check an empty list would pass the loop below unnoticed.
    EXPECT_FALSE(found.empty());
    for (const auto& [text, b] : found) {
      EXPECT_GE(b.x, room.x) << text;
      EXPECT_GE(b.y, room.y) << text;
      EXPECT_LE(b.x + b.width, room.x + room.width) << text;
      EXPECT_LE(b.y + b.height, room.y + room.height) << text;
    }
  }

  zandrel::lang::Lang table;
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  std::unique_ptr<engine::Stage> stage = std::make_unique<engine::Stage>();
};

TEST_P(LayoutTest, MenuTextsStayBetweenTheArrows) {
  auto* menu = stage->addChild(std::make_unique<Welcome>(host));
  engine::Sprite& strip = *menu->strip();
  for (std::size_t page = 0; page < strip.numChildren(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    // Bounds are taken in the page's own space, so the page's place on the strip does not count.
    engine::DisplayObject& p = *strip.childAt(page);
    // The left arrow ends at x = 408, the right one starts at x = 872.
    expectInside(texts(p, p), {408, 0, 872 - 408, 540});
  }
}

TEST_P(LayoutTest, DebriefFitsTheStageWithBothLines) {
  auto* debrief = stage->addChild(std::make_unique<Debrief>(host));
  debrief->setSize(960, 540);
  // 2000 and 2147481647 add up to 2147483647, the largest total an int can hold.
  debrief->showScore(0, 2000, 2147483647 - 2000, 0);
  debrief->setScore(2147483647 - 2000);
  debrief->setTotalScore(2147483647);
  // Both labels must exist, or the fit would be checked on a shorter screen.
  ASSERT_NE(debrief->newHighscoreLabel(), nullptr);
  ASSERT_NE(debrief->newShipLabel(), nullptr);
  expectInside(texts(*debrief, *stage), {0, 0, 960, 540});
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest, testing::Values("en", "fr", "es"));

}  // namespace
}  // namespace screens_test
