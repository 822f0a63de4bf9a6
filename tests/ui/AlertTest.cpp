/*
 * Opens alerts on a real stage and closes them by touch, by label or from code, then checks the
 * close event, the stage's children and the list of open alerts. Touches go through the stage's
 * own hit testing, so stacking order and blocking are exercised as well. Closed alerts are still
 * read through their raw pointers, which relies on their release being put off until the context
 * is flushed.
 */
#include <gtest/gtest.h>

#include "engine/Context.hpp"
#include "engine/Stage.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"

namespace {

using engine::TouchPhase;

// Takes the centre in the node's own coordinates and converts it afterwards, so the point is right
// wherever the alert has placed its button.
engine::Point centreOf(const engine::DisplayObject& node) {
  engine::Rect b = node.bounds(nullptr);
  return node.localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
}

// Owns the stage the alerts open on. TearDown closes what a test left open and then flushes the
// releases while the stage still exists.
struct Alerts : ::testing::Test {
  engine::Stage stage;
  void TearDown() override {
    for (ui::Alert* a : ui::Alert::openAlerts(stage)) a->close();
    stage.context()->flushReleases();
  }
  // A whole tap: both phases carry the same touch id and the same point, so the finger is lifted
  // on the node it pressed.
  void tap(engine::Point p) {
    stage.handleTouch(1, TouchPhase::Began, p);
    stage.handleTouch(1, TouchPhase::Ended, p);
  }
};

TEST_F(Alerts, ATappedButtonClosesTheAlertNamingItsLabel) {
  ui::Alert* alert = ui::Alert::show(stage, "En pause", {"Continuer", "Quitter"});
  EXPECT_EQ(alert->message(), "En pause");
  EXPECT_EQ(alert->buttonLabels(), (std::vector<std::string>{"Continuer", "Quitter"}));
  std::vector<std::string> closed;
  auto hook35 = alert->onClose.connect([&](const std::string& label) { closed.push_back(label); });

  // Button order follows the label order, so index 1 is "Quitter".
  tap(centreOf(*alert->buttons()[1]));
  EXPECT_EQ(closed, std::vector<std::string>{"Quitter"});
  EXPECT_TRUE(ui::Alert::openAlerts(stage).empty());
  EXPECT_EQ(stage.numChildren(), 0u);
  EXPECT_FALSE(alert->press("Continuer"));  // closed: emitted once only
  EXPECT_EQ(closed.size(), 1u);
}

TEST_F(Alerts, PressActsAsATapOnTheButtonOfThatLabel) {
  ui::Alert* alert = ui::Alert::show(stage, "En pause", {"Continuer", "Quitter"});
  std::string closed;
  auto hook48 = alert->onClose.connect([&](const std::string& label) { closed = label; });
  // A label that no button carries is refused, and the alert stays open without an event.
  EXPECT_FALSE(alert->press("Reprendre"));
  EXPECT_TRUE(alert->isOpen());
  EXPECT_TRUE(alert->press("Continuer"));
  EXPECT_EQ(closed, "Continuer");
  EXPECT_FALSE(alert->isOpen());
}

TEST_F(Alerts, ASecondAlertStacksAboveTheFirst) {
  ui::Alert* first = ui::Alert::show(stage, "Sauvegarde illisible", {"OK"});
  ui::Alert* second = ui::Alert::show(stage, "En pause", {"Continuer"});
  // The list runs from the oldest alert to the newest, matching their order on the stage.
  EXPECT_EQ(ui::Alert::openAlerts(stage), (std::vector<ui::Alert*>{first, second}));
  EXPECT_GT(stage.childIndex(second), stage.childIndex(first));

  int firstClosed = 0;
  auto hook63 = first->onClose.connect([&](const std::string&) { ++firstClosed; });
  tap(centreOf(*second->buttons()[0]));  // the top one takes the tap
  EXPECT_EQ(firstClosed, 0);
  EXPECT_EQ(ui::Alert::openAlerts(stage), std::vector<ui::Alert*>{first});
  tap(centreOf(*first->buttons()[0]));
  EXPECT_EQ(firstClosed, 1);
}

TEST_F(Alerts, TouchesBelowAnOpenAlertReachNothing) {
  auto* below = stage.addChild(std::make_unique<ui::Button>("Lancer"));
  // The button stays at the stage's origin and covers (0, 0) to (120, 60), so the tap at (30, 30)
  // would trigger it if the alert let it through. The same tap after close() proves that the point
  // was right.
  below->setSize(120, 60);
  int triggered = 0;
  auto hook75 = below->onTriggered.connect([&] { ++triggered; });
  ui::Alert* alert = ui::Alert::show(stage, "En pause", {"Continuer"});
  tap({30, 30});
  EXPECT_EQ(triggered, 0);
  alert->close();
  tap({30, 30});
  EXPECT_EQ(triggered, 1);
}

TEST_F(Alerts, CloseByCodeRemovesItWithoutACloseEvent) {
  ui::Alert* alert = ui::Alert::show(stage, "En pause", {"Continuer", "Quitter"});
  int closed = 0;
  auto hook87 = alert->onClose.connect([&](const std::string&) { ++closed; });
  alert->close();
  // A second close has to be harmless and just as silent as the first.
  alert->close();
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(alert->disposed());
  EXPECT_TRUE(ui::Alert::openAlerts(stage).empty());
  EXPECT_EQ(stage.numChildren(), 0u);
}

TEST_F(Alerts, ALabelTheListenerComparesSurvivesTheAlert) {
  // A listener that opens the next alert from inside the close event (a help, then a pause).
  ui::Alert* alert = ui::Alert::show(stage, "Aide", {"Compris"});
  ui::Alert* next = nullptr;
  auto hook100 = alert->onClose.connect([&](const std::string& label) {
    EXPECT_EQ(label, "Compris");
    // The label is used to build a new alert while the old one is closing, so the reference must
    // stay valid throughout the listener.
    next = ui::Alert::show(stage, "En pause", {label});
  });
  alert->press("Compris");
  // Releases the first alert before the next one's labels are read, so the text must have been
  // copied and not borrowed from it.
  stage.context()->flushReleases();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->buttonLabels(), std::vector<std::string>{"Compris"});
}

TEST_F(Alerts, EachStageKeepsItsOwnAlerts) {
  // The stage is 480 wide, unlike the fixture's, so the width check below shows that the alert
  // measured the stage it was given.
  engine::Stage other(480, 270);
  ui::Alert* here = ui::Alert::show(stage, "En pause", {"Continuer"});
  ui::Alert* there = ui::Alert::show(other, "Aide", {"Compris"});
  EXPECT_EQ(ui::Alert::openAlerts(stage), std::vector<ui::Alert*>{here});
  EXPECT_EQ(ui::Alert::openAlerts(other), std::vector<ui::Alert*>{there});
  EXPECT_EQ(there->width(), 480) << "it covers the stage it opens on";
  there->close();
  EXPECT_TRUE(ui::Alert::openAlerts(other).empty());
  EXPECT_EQ(ui::Alert::openAlerts(stage), std::vector<ui::Alert*>{here});
  // TearDown flushes only the fixture's stage, so this one is flushed here before it goes out of
  // scope.
  other.context()->flushReleases();
}

TEST_F(Alerts, AnAlertTakenOffItsStageOutlivesTheStage) {
  std::unique_ptr<engine::DisplayObject> kept;
  {
    engine::Stage gone;
    ui::Alert* alert = ui::Alert::show(gone, "En pause", {"Continuer"});
    // removeChild hands ownership back to the caller, so the alert is still alive when the stage
    // is destroyed at the end of this block.
    kept = gone.removeChild(alert, false);
  }
  kept.reset();  // its stage's list of open alerts went with the stage
}

}  // namespace
