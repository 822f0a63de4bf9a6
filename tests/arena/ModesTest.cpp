/*
 * Checks the spawn tables, settings, scoring and gifts of the two game modes, first as plain data
 * and then in running worlds. The table tests build a mode without starting it and compare rows at
 * the levels where a range begins, ends or changes. The fixture tests script the random draws, so
 * positions and scores can be worked out by hand. The last two tests play whole games with a
 * seeded source and idle sticks, noting deaths, scores and first appearances until game over
 * clears the world pointer.
 */
#include <deque>
#include <map>
#include <numbers>
#include <string>
#include <typeindex>

#include "WorldFixture.hpp"
#include "arena/enemies/Bouncy.hpp"
#include "arena/enemies/Followy.hpp"
#include "arena/enemies/Lineary.hpp"
#include "arena/enemies/Rapidy.hpp"
#include "arena/enemies/Smarty.hpp"
#include "arena/enemies/Splitty.hpp"
#include "arena/enemies/SplittyParticle.hpp"
#include "arena/enemies/Staty.hpp"
#include "arena/modes/Classic.hpp"
#include "arena/modes/Vovevazaruv.hpp"
#include "arena/objects/Bomb.hpp"
#include "arena/objects/PlayerAmmo.hpp"
#include "arena/objects/Weapon.hpp"
#include "arena/players/Player.hpp"

using namespace world_test;
using namespace zandrel::ombrisk;
using core::Seeder;
constexpr double pi = std::numbers::pi;

namespace {

using Population = Seeder::Population;

// What one table entry should hold. Level and chance are left out because expectRows checks them
// itself, and the parameters default to none, so most rows can stop at the delay.
struct Row {
  int min, max, x, y, xVariance, yVariance;
  double delay;
  std::vector<double> parameters = {};
};

// Compares the entries of one level with the rows by position, so a swapped pair fails too. The
// size is asserted first: a fatal failure leaves this helper, which keeps the indexing below
// inside both lists. The calling test still goes on to its next check.
void expectRows(const Seeder& seeder, int level, const std::vector<Row>& rows) {
  const auto& entries = seeder.populationsAt(level);
  ASSERT_EQ(entries.size(), rows.size()) << "level " << level;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Population& p = entries[i];
    const Row& r = rows[i];
    EXPECT_EQ(p.level, level);
    EXPECT_EQ(std::vector<int>({p.min, p.max, p.x, p.y, p.xVariance, p.yVariance}),
              std::vector<int>({r.min, r.max, r.x, r.y, r.xVariance, r.yVariance}))
        << "level " << level << " entry " << i;
    EXPECT_DOUBLE_EQ(p.delay, r.delay) << "level " << level << " entry " << i;
    EXPECT_EQ(p.propability, 1);
    EXPECT_EQ(p.parameters, r.parameters) << "level " << level << " entry " << i;
  }
}

std::size_t total(const core::ModeConfig& c) {
  return c.statys.size() + c.followys.size() + c.linearys.size() + c.rapidys.size() +
         c.splittys.size() + c.bouncys.size() + c.smartys.size();
}

// Positions reach half the variance to each side of the centre, so this row covers x from 600 -
// 600 = 0 to 600 + 600 = 1200 and y from 0 to 800.
const Row centre(int min, int max, double delay) {
  return {min, max, 600, 400, 1200, 800, delay};
}
// Without variance each row puts its one enemy exactly on its corner.
const std::vector<Row> corners = {{1, 1, 0, 0, 0, 0, 3},
                                  {1, 1, 1200, 0, 0, 0, 3},
                                  {1, 1, 0, 800, 0, 0, 3},
                                  {1, 1, 1200, 800, 0, 0, 3}};

// The first list is taken by value, so the caller's rows stay as they were. The added rows go to
// the end, and that order matters to expectRows.
std::vector<Row> with(std::vector<Row> rows, const std::vector<Row>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

}  // namespace

TEST(Modes, SettingsOfBothModes) {
  PlainServices services;
  modes::Classic classic(services);
  modes::Vovevazaruv vovevazaruv(services);
  EXPECT_EQ(classic.music(), "loop4");
  EXPECT_EQ(vovevazaruv.music(), "loop5");
  const auto& c = classic.config;
  const auto& v = vovevazaruv.config;
  EXPECT_EQ(c.background, "blue");
  EXPECT_EQ(v.background, "pink");
  EXPECT_EQ(c.playerLives, 3);
  EXPECT_EQ(v.playerLives, 0);
  EXPECT_TRUE(c.playerCanShoot);
  EXPECT_FALSE(v.playerCanShoot);
  EXPECT_EQ(c.scoreMultiplier, 10);
  EXPECT_EQ(v.scoreMultiplier, 80);
  // The largest 32-bit int serves as an interval in seconds that no game lasts long enough to
  // reach, which keeps that kind of object out of the mode.
  EXPECT_EQ(c.bombsInterval, 2147483647);
  EXPECT_EQ(v.bombsInterval, 7);
  EXPECT_EQ(c.fragmentsInterval, 2147483647);
  EXPECT_EQ(v.fragmentsInterval, 3);
  for (const auto* m : {&c, &v}) {
    EXPECT_EQ(m->boostsInterval, 2147483647);
    EXPECT_EQ(m->clocksInterval, 2147483647);
    EXPECT_EQ(m->weaponsInterval, 2147483647);
  }
  EXPECT_EQ(classic.currentGift(), 0);
}

TEST(Modes, DuzevivazTablesRowByRowAtTheirEdgeLevels) {
  PlainServices services;
  modes::Classic mode(services);
  const auto& c = mode.config;
  EXPECT_EQ(total(c), 9846u);
  EXPECT_EQ(c.followys.size(), 2990u);

  // Two ranges meet at level 19, so both rows are expected there and only the second from level 20
  // on. A swap or an off-by-one at either end would show.
  const Row staty19{2, 10, 600, 400, 1000, 600, 2}, staty2{2, 3, 600, 400, 1000, 600, 2};
  expectRows(c.statys, 0, {{2, 2, 600, 400, 1000, 600, 2}});
  expectRows(c.statys, 19, {staty19, staty2});
  expectRows(c.statys, 20, {staty2});
  expectRows(c.statys, 24, {staty2});
  // A max below min is legal. By the count rule min 2 and max 1 give two enemies for a draw of 0
  // and one for a draw of 0.5.
  expectRows(c.statys, 25, {{2, 1, 600, 400, 1000, 600, 2}});
  expectRows(c.statys, 500, {{2, 1, 600, 400, 1000, 600, 1}});
  expectRows(c.statys, 1000, {{2, 1, 600, 400, 1000, 600, 0}});
  expectRows(c.statys, 1001, {});

  expectRows(c.followys, 1, {});
  // The corner rows run from level 2 to 500 beside the centre row, which itself pauses from 20 to
  // 24. Levels 19, 20, 24, 25, 500 and 501 pin each of these edges.
  expectRows(c.followys, 2, with({centre(1, 0, 3)}, corners));
  expectRows(c.followys, 19, with({centre(1, 4, 3)}, corners));
  expectRows(c.followys, 20, corners);
  expectRows(c.followys, 24, corners);
  expectRows(c.followys, 25, with({centre(1, 6, 3)}, corners));
  expectRows(c.followys, 500, with({centre(1, 6, 2)}, corners));
  expectRows(c.followys, 501, {centre(1, 6, 2)});
  expectRows(c.followys, 1000, {centre(1, 6, 1)});

  // Both rows of a level share max and delay. The first spreads along y = 100 from x = 100 to 1100
  // and carries a parameter; the second spreads along x = 100 from y = 100 to 700 and carries
  // none.
  auto band = [](int max, double delay) {
    return std::vector<Row>{{1, max, 600, 100, 1000, 0, delay, {pi / 2}},
                            {1, max, 100, 400, 0, 600, delay}};
  };
  expectRows(c.linearys, 5, {});
  expectRows(c.linearys, 6, band(1, 3.5));
  expectRows(c.linearys, 199, band(7, 3.5));
  expectRows(c.linearys, 200, band(7, 2.5));
  // The delay loses one second per 200 levels by whole steps: 3.5 - 800 / 200 = -0.5. The seeder
  // accepts a negative delay and then fires at every poll of that level.
  expectRows(c.linearys, 800, band(7, -0.5));
  expectRows(c.linearys, 1000, band(7, -1.5));

  expectRows(c.rapidys, 19, {});
  expectRows(c.rapidys, 20, {centre(1, 5, 3)});
  expectRows(c.rapidys, 24, {centre(1, 6, 3)});
  expectRows(c.rapidys, 400, {centre(1, 6, 2)});
  expectRows(c.splittys, 29, {});
  expectRows(c.splittys, 30, {centre(1, 5, 3)});
  expectRows(c.bouncys, 39, {});
  expectRows(c.bouncys, 40, {centre(1, 5, 3)});
  expectRows(c.smartys, 49, {});
  expectRows(c.smartys, 50, {centre(1, 5, 3)});
  expectRows(c.smartys, 1000, {centre(1, 5, 1)});
}

TEST(Modes, VovevazaruvTablesRowByRowAtTheirEdgeLevels) {
  PlainServices services;
  modes::Vovevazaruv mode(services);
  const auto& c = mode.config;
  EXPECT_EQ(total(c), 3942u);
  // The sizes are unsigned, so a sum of zero proves that each of the three tables is empty.
  EXPECT_EQ(c.linearys.size() + c.splittys.size() + c.smartys.size(), 0u);
  expectRows(c.statys, 0, {{2, 2, 600, 400, 1000, 600, 2}});
  expectRows(c.statys, 16, {{2, 10, 600, 400, 1000, 600, 2}});
  expectRows(c.statys, 500, {{2, 10, 600, 400, 1000, 600, 1}});
  expectRows(c.statys, 1000, {{2, 10, 600, 400, 1000, 600, 0}});
  expectRows(c.followys, 1, {});
  expectRows(c.followys, 2, {centre(1, 0, 3)});
  expectRows(c.followys, 24, {centre(1, 8, 3)});
  expectRows(c.rapidys, 20, {centre(1, 5, 3)});
  expectRows(c.rapidys, 40, {centre(1, 10, 3)});
  expectRows(c.rapidys, 800, {centre(1, 10, 1)});
  expectRows(c.bouncys, 39, {});
  expectRows(c.bouncys, 40, {centre(1, 5, 3)});
}

namespace {

// An enemy worth a chosen score, standing still.
class Prize : public Target {
 public:
  // The 60 by 60 box reaches 30 to each side, so a shot placed 10 left of the centre already
  // overlaps it on the next update.
  Prize(WorldServices& services, double x, double y, int score)
      : Target(services, x, y, 60, 60, score) {}
};

using ClassicGifts = WorldFixture<modes::Classic>;

using VovevazaruvWorld = WorldFixture<modes::Vovevazaruv>;

}  // namespace

TEST_F(ClassicGifts, AScorePassingTwoThresholdsGetsBothGiftsInThatUpdate) {
  start();
  add<Prize>(1000, 400, 1000);
  world->addAmmo(std::make_unique<objects::PlayerAmmo>(services, 990, 400, 0));
  // Each gift takes two draws, x before y, scaled to the field: 0.25 * 1200 = 300 and 0.5 * 800 =
  // 400, then 900 and 100.
  script({0.25, 0.5, 0.75, 0.125});
  // The step stays far below the two-second delay of the first Staty row, so no seeder takes draws
  // from the script.
  update(0.01);
  // 1000 points times the multiplier of 10 pass both thresholds in a single kill, so the gift
  // check has to catch up by two within one update.
  EXPECT_EQ(world->score(), 10000);
  EXPECT_EQ(world->currentGift(), 2);
  ASSERT_EQ(world->items().size(), 2u);
  EXPECT_NE(dynamic_cast<objects::Weapon*>(world->items()[1]), nullptr);
  EXPECT_EQ(world->items()[0]->x(), 300);
  EXPECT_EQ(world->items()[0]->y(), 400);
  EXPECT_EQ(world->items()[1]->x(), 900);
  EXPECT_EQ(world->items()[1]->y(), 100);
}

TEST_F(ClassicGifts, AGiftFollowsAnUpdateThatABlastEndedEarly) {
  world->config.bombsInterval = 1;
  start();
  add<Prize>(700, 400, 100);
  // The first pair of draws puts the bomb at 600, 400, where it goes off in the same update and
  // takes the Prize 100 away with it. The second pair is left for the gift, hence x = 0.1 * 1200 =
  // 120.
  script({0.5, 0.5, 0.1, 0.1});
  update(1);
  ASSERT_EQ(world->bombs().size(), 1u);
  EXPECT_TRUE(world->bombs()[0]->exploded());
  EXPECT_EQ(world->score(), 1000);
  EXPECT_EQ(world->currentGift(), 1);
  ASSERT_EQ(world->items().size(), 1u);
  EXPECT_EQ(world->items()[0]->x(), 120);
}

TEST_F(ClassicGifts, ASmartyShotInDuzevivazIsWorthSixty) {
  start();
  world->addEnemy(enemies::Smarty::create(services, 1000, 400, {}));
  world->addAmmo(std::make_unique<objects::PlayerAmmo>(services, 990, 400, 0));
  update(0.01);
  // Six points times the multiplier of 10.
  EXPECT_EQ(world->score(), 60);
}

TEST_F(VovevazaruvWorld, AStatyKilledInVovevazaruvIsWorthEightyAndTheShipNeverFires) {
  start();
  services.right = {1, 1};
  world->addEnemy(enemies::Staty::create(services, 1000, 400, {}));
  world->addAmmo(std::make_unique<objects::PlayerAmmo>(services, 990, 400, 0));
  update(0.01);
  EXPECT_EQ(world->score(), 80);
  for (int i = 0; i < 30; ++i) update(0.01);
  // The shot added by hand is spent on the Staty, so an empty list after 30 updates with the right
  // stick held means the ship added none. The stick still turns it: equal x and y give a quarter
  // of pi.
  EXPECT_EQ(world->ammos().size(), 0u);
  EXPECT_FLOAT_EQ(ship().rotation(), float(pi / 4));
}

// A threshold has to be exceeded, not just met: 2000 points are still level 0 and 2001 are level
// 1. Past the last one the level stays at 13.
TEST(ShipLevel, ThirteenStrictThresholds) {
  struct Case {
    double points;
    int level;
  } cases[] = {{0, 0},     {2000, 0},   {2001, 1},    {5000, 1},    {5001, 2},
               {70001, 6}, {100001, 7}, {700000, 12}, {700001, 13}, {5000000, 13}};
  for (const Case& c : cases) {
    EXPECT_EQ(players::Player::levelFor(c.points), c.level) << c.points;
  }
}

namespace {

// Plays a mode with idle sticks to its game over, one 1/60 s frame at a time, and notes the
// deaths, the scores and the level at which each kind first appeared.
template <class ModeClass>
class IdleGame : public WorldFixture<ModeClass> {
 protected:
  // The seed is set before the start so that the whole game repeats from run to run. The loop ends
  // at game over, when the fixture sets the world to null, or after 72000 frames, 20 minutes of
  // play, so a game that fails to end cannot hang the test.
  void play(std::uint64_t seed) {
    this->services.setRandom(std::make_unique<platform::SystemRandom>(seed));
    this->start();
    bool down = false;
    int frames = 0;
    while (this->world && frames < 60 * 60 * 20) {
      auto* w = this->world;
      lastScore = w->score();
      // Read before the frame, because the frame may destroy the world. An enemy is thus noted one
      // frame after it spawned, when score and time can only have grown, so the level noted is not
      // below the one it came at.
      const int level = Seeder::levelFor(w->score(), w->totalTime());
      for (const auto* enemy : w->enemies()) {
        // emplace leaves an existing key alone, so the first level seen for a kind stands.
        auto [it, fresh] = firstLevel.emplace(std::type_index(typeid(*enemy)), level);
        (void)it;
        (void)fresh;
      }
      scores.push_back(w->score());
      this->frame();
      ++frames;
      // Only a change of the flag counts, so a death that keeps the ship down for many frames is
      // counted once.
      if (this->world && this->world->exitUpdatePlayer() != down) {
        down = !down;
        if (down) ++deaths;
      }
    }
  }
  int deaths = 0;
  int lastScore = 0;
  std::vector<int> scores;
  std::map<std::type_index, int> firstLevel;
};

using IdleDuzevivaz = IdleGame<modes::Classic>;
using IdleVovevazaruv = IdleGame<modes::Vovevazaruv>;

// Levels stop at 1000, so 100000 marks a kind that was not seen. It also satisfies the lower
// bounds below; a test that needs the kind to appear must check for less than 100000.
int first(const std::map<std::type_index, int>& seen, const std::type_info& kind) {
  auto it = seen.find(std::type_index(kind));
  return it == seen.end() ? 100000 : it->second;
}

}  // namespace

// Three spare lives allow four deaths, since the game ends with the death that takes the count
// below zero.
TEST_F(IdleDuzevivaz, TheShipDiesFourTimesAndEnemiesComeAtTheirLevels) {
  play(7);
  EXPECT_EQ(gameOvers, 1);
  EXPECT_EQ(deaths, 4);
  for (int s : scores) EXPECT_EQ(s % 10, 0);
  EXPECT_EQ(first(firstLevel, typeid(enemies::Staty)), 0);
  EXPECT_GE(first(firstLevel, typeid(enemies::Followy)), 2);
  EXPECT_LT(first(firstLevel, typeid(enemies::Followy)), 100000);
  EXPECT_GE(first(firstLevel, typeid(enemies::Lineary)), 6);
  EXPECT_GE(first(firstLevel, typeid(enemies::Rapidy)), 20);
  EXPECT_GE(first(firstLevel, typeid(enemies::Splitty)), 30);
  EXPECT_GE(first(firstLevel, typeid(enemies::Bouncy)), 40);
  EXPECT_GE(first(firstLevel, typeid(enemies::Smarty)), 50);
}

// With no spare life the first death ends the game. The kinds without a table here must stay
// unseen, and so must the particles.
TEST_F(IdleVovevazaruv, TheShipDiesOnceAndEveryScoreIsAMultipleOfEighty) {
  play(11);
  EXPECT_EQ(gameOvers, 1);
  EXPECT_EQ(deaths, 1);
  for (int s : scores) EXPECT_EQ(s % 80, 0);
  EXPECT_EQ(finalScore % 80, 0);
  EXPECT_EQ(first(firstLevel, typeid(enemies::Staty)), 0);
  EXPECT_GE(first(firstLevel, typeid(enemies::Followy)), 2);
  EXPECT_GE(first(firstLevel, typeid(enemies::Rapidy)), 20);
  EXPECT_GE(first(firstLevel, typeid(enemies::Bouncy)), 40);
  for (const auto* kind : {&typeid(enemies::Lineary), &typeid(enemies::Splitty),
                           &typeid(enemies::Smarty), &typeid(enemies::SplittyParticle)}) {
    EXPECT_EQ(first(firstLevel, *kind), 100000);
  }
}
