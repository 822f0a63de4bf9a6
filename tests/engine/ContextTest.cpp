/*
 * Checks how nodes, stages and engines share a context, which carries the juggler, the timers and
 * the queue of removed nodes. Each test builds its own engine, so no state passes between tests.
 * Calls to advanceTime drive both the tweens and the freeing of queued nodes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Context.hpp"
#include "engine/Engine.hpp"
#include "engine/Image.hpp"
#include "engine/Sprite.hpp"
#include "engine/Stage.hpp"

namespace {

// A node that counts its own destruction.
struct Counted : engine::Quad {
  // The counter is held by reference, so it must outlive the node: declare it before the engine or
  // sprite that owns the node.
  explicit Counted(int& freed) : Quad(1, 1), _freed(freed) {}
  ~Counted() override { ++_freed; }
  int& _freed;
};

TEST(Context, ANodeReachesItsStagesContextAndNoneOffStage) {
  engine::Engine e(nullptr, nullptr);
  auto* panel = e.stage().addChild(std::make_unique<engine::Sprite>());
  auto* leaf = panel->addChild(std::make_unique<engine::Quad>(1, 1));
  EXPECT_EQ(leaf->context(), &e.context());
  // Holding the returned pointer keeps panel, and leaf below it, alive for the check that follows.
  auto kept = e.stage().removeChild(panel, false);
  EXPECT_EQ(leaf->context(), nullptr);

  engine::Stage bare;  // a stage of a test: a context of its own
  ASSERT_NE(bare.context(), nullptr);
  EXPECT_NE(bare.context(), &e.context());
}

TEST(Context, RemovalsOnAStageWaitForTheFrameEndOffStageTheyAreAtOnce) {
  int freed = 0;
  engine::Engine e(nullptr, [](engine::Engine&) { return std::make_unique<engine::Sprite>(); });
  auto* onStage = e.stage().addChild(std::make_unique<Counted>(freed));
  e.stage().removeChild(onStage, true);
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(e.context().pendingReleases(), 1u);
  e.advanceTime(1.0 / 60);  // stopped: no engine frame, but the releases still go
  EXPECT_EQ(freed, 1);

  engine::Sprite detached;
  // With no stage there is no context to queue on, so the count reaches 2 within this statement.
  detached.removeChild(detached.addChild(std::make_unique<Counted>(freed)), true);
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(e.context().pendingReleases(), 0u);
}

TEST(Context, TheEngineRunsTheTweensOfItsOwnContextAndBorrowsTheAppsTimers) {
  platform::Timers appTimers;
  engine::Engine e(
      nullptr, [](engine::Engine&) { return std::make_unique<engine::Sprite>(); },
      engine::Stage::defaultWidth, engine::Stage::defaultHeight, &appTimers);
  EXPECT_EQ(&e.context().timers(), &appTimers);
  engine::Engine other(nullptr, nullptr);
  EXPECT_NE(&other.context().timers(), &appTimers);

  e.start();
  e.advanceTime(0);  // the root comes into being
  e.context().juggler().tween(*e.root(), 1.0, {{"x", 100}});
  other.context().juggler().advance(1.0);  // another engine's frames leave it alone
  EXPECT_FLOAT_EQ(e.root()->x(), 0);
  // Half of the one-second tween takes x from 0 to 50 of 100.
  e.advanceTime(0.5);
  EXPECT_FLOAT_EQ(e.root()->x(), 50);
}

}  // namespace
