#include <vector>

#include "WorldFixture.hpp"
#include "arena/enemies/Splitty.hpp"
#include "arena/enemies/Staty.hpp"
#include "arena/modes/Classic.hpp"
#include "arena/objects/PlayerAmmo.hpp"

using namespace world_test;

namespace {

// Steps of 1/64 s add up without rounding, so every threshold below falls on a known update.
constexpr double step = 1.0 / 64;

using FullGame = WorldFixture<>;

}  // namespace

// Two ships, a Staty every two seconds in the line of fire and a Splitty every five seconds
// right on the ship. Worked out by hand:
// - Update k runs at k/64 s and polls seeder (k - 1) mod 7 while nothing has died: the Staty
//   entry fires at its first poll past 2 s (k = 134) and then every 19 polls (267); the Splitty
//   entry at exactly 5 s (k = 320).
// - The Splitty wakes 64 tween steps later, before update 384, which is no check frame; it kills
//   the ship in update 385. The death ends that update early, so check frames now fall on even
//   updates, and the seeders stand still until the respawn before update 449.
// - After it the Staty entry fires at once (k = 450, it had waited 1.75 s) and at 583; the
//   Splitty entry fires at k = 643, wakes before 707 and kills on the check frame 708.
// - No life is left: the game ends one second later, before update 772, at 771/64 s of play.
// - Every Staty is shot while it still fades in: four kills of 1 point times 10.
TEST_F(FullGame, AHandMadeTablePlaysToTheScoreLivesAndTimeTheRulesPredict) {
  auto& c = world->config;
  c.playerLives = 1;
  c.ignorePlayerSecureSpace = true;
  c.statys.addPopulation(0, 1, 1, 1000, 400, 0, 0, 2);
  c.splittys.addPopulation(0, 1, 1, 600, 400, 0, 0, 5);
  services.right = {1, 1e-9};  // aims along +x and fires without end

  double endTime = -1;
  int endLives = 99;
  auto hook42 = world->onGameOver().connect([&, w = world](int) {
    endTime = w->totalTime();
    endLives = w->player()->lives;
  });
  start();

  std::vector<int> deaths, respawns;
  int updates = 0;
  bool down = false;
  while (world && updates < 2000) {
    frame(step);
    if (!world) break;
    ++updates;
    if (world->exitUpdatePlayer() != down) {
      down = !down;
      (down ? deaths : respawns).push_back(updates);
    }
  }
  EXPECT_EQ(deaths, (std::vector<int>{385, 708}));
  EXPECT_EQ(respawns, (std::vector<int>{449}));
  EXPECT_EQ(updates, 771);
  EXPECT_EQ(gameOvers, 1);
  EXPECT_EQ(finalScore, 40);
  EXPECT_EQ(endLives, -1);
  EXPECT_DOUBLE_EQ(endTime, 771 * step);
}

// A countdown that runs out inside the mode's own extended update: the root tears the world
// down from the signal, and the gift check that follows must touch nothing (the sanitizers
// watch this).
TEST(FullGameEnd, ACountdownInsideAnExtendedUpdateLeavesTheWorldAlone) {
  PlainServices services;
  std::unique_ptr<engine::Sprite> root = std::make_unique<engine::Stage>();
  auto* world = root->addChild(std::make_unique<zandrel::ombrisk::modes::Classic>(services));
  world->config.time = 0.5;
  world->initialize();
  world->start();
  int ends = 0;
  auto hook79 = world->onGameOver().connect([&](int) {
    ++ends;
    world->removeFromParent(true);  // disposed at once, freed at the end of the frame
  });
  auto* raw = world;
  raw->update(0.25);
  EXPECT_FALSE(raw->disposed());
  raw->update(0.25);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(raw->disposed());
  EXPECT_FALSE(raw->initialized());
  raw->update(0.25);  // still in the same frame: a disposed world does nothing
  EXPECT_EQ(ends, 1);
  EXPECT_GE(root->context()->pendingReleases(), 1u);
  root->context()->flushReleases();
  EXPECT_EQ(root->numChildren(), 0u);
}
