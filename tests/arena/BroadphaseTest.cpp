#include <cmath>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

#include "WorldFixture.hpp"
#include "arena/core/Broadphase.hpp"
#include "arena/enemies/Bouncy.hpp"
#include "arena/enemies/Followy.hpp"
#include "arena/enemies/Lineary.hpp"
#include "arena/enemies/Rapidy.hpp"
#include "arena/enemies/Smarty.hpp"
#include "arena/enemies/Splitty.hpp"
#include "arena/enemies/SplittyParticle.hpp"
#include "arena/enemies/Staty.hpp"
#include "arena/objects/Bomb.hpp"
#include "arena/objects/PlayerAmmo.hpp"

using namespace world_test;
using namespace zandrel::ombrisk;

namespace {

// A box that need not hold its own centre.
class Offset : public Enemy {
 public:
  Offset(WorldServices& services, double x, double y, engine::Rect box) : Enemy(services, x, y) {
    _spawn(box, 3, "", 0, 0, "");
  }
  void kill(bool) override { _beginKill(0x123456); }
};

struct EnemyState {
  float x, y;
  bool canBeKilled, canHurt, disposeOnUpdate;
  std::size_t children;
  auto tie() const { return std::tie(x, y, canBeKilled, canHurt, disposeOnUpdate, children); }
};

struct Outcome {
  int score = 0;
  int gameOvers = 0;
  bool shipDown = false;
  std::vector<EnemyState> enemies;
  std::vector<std::tuple<float, float, double>> shots;
  std::vector<bool> bombs;
  double nextDraw = 0;
};

void expectSame(const Outcome& a, const Outcome& b, int scene, int frame) {
  const auto where = testing::Message() << "scene " << scene << " frame " << frame;
  EXPECT_EQ(a.score, b.score) << where;
  EXPECT_EQ(a.gameOvers, b.gameOvers) << where;
  EXPECT_EQ(a.shipDown, b.shipDown) << where;
  ASSERT_EQ(a.enemies.size(), b.enemies.size()) << where;
  for (std::size_t i = 0; i < a.enemies.size(); ++i) {
    EXPECT_TRUE(a.enemies[i].tie() == b.enemies[i].tie()) << where << " enemy " << i;
  }
  EXPECT_EQ(a.shots, b.shots) << where;
  EXPECT_EQ(a.bombs, b.bombs) << where;
  EXPECT_EQ(a.nextDraw, b.nextDraw) << where;  // the same number of draws was made
}

// Plays one random scene for a few frames, with the grid or with the plain scan, and notes the
// outcome after every frame.
std::vector<Outcome> play(int scene, bool grid) {
  PlainServices services(std::make_unique<platform::SystemRandom>(std::uint64_t(scene)));
  std::mt19937 layout(unsigned(scene) * 7919u + 1);
  std::uniform_real_distribution<double> unit(0, 1);
  auto in = [&](double low, double high) { return low + (high - low) * unit(layout); };

  std::unique_ptr<engine::Sprite> root = std::make_unique<engine::Stage>();
  auto* world = root->addChild(std::make_unique<Mode>(services));
  world->setBroadphase(grid);
  world->config.bombsInterval = scene % 3 == 0 ? 0 : 2147483647;
  world->config.playerLives = 1;
  world->initialize();
  world->start();
  int gameOvers = 0;
  auto hook79 = world->onGameOver().connect([&](int) { ++gameOvers; });

  // Crowded scenes, sometimes beyond the arena's edges, with boxes of every kind.
  const int enemies = 20 + int(in(0, 120));
  const int shots = 10 + int(in(0, 50));
  const double spread = scene % 4 == 0 ? 1600 : 600;
  for (int i = 0; i < enemies; ++i) {
    const double x = in(600 - spread, 600 + spread), y = in(400 - spread / 1.5, 400 + spread / 1.5);
    std::unique_ptr<Enemy> e;
    switch (int(in(0, 9))) {
      case 0:
        e = enemies::Staty::create(services, x, y, {});
        break;
      case 1:
        e = enemies::Followy::create(services, x, y, {});
        break;
      case 2:
        e = enemies::Lineary::create(services, x, y, {});
        break;
      case 3:
        e = enemies::Rapidy::create(services, x, y, {});
        break;
      case 4:
        e = enemies::Splitty::create(services, x, y, {});
        break;
      case 5:
        e = enemies::Bouncy::create(services, x, y, {});
        break;
      case 6:
        e = enemies::Smarty::create(services, x, y, {});
        break;
      case 7:
        e = enemies::SplittyParticle::create(services, x, y, {});
        break;
      default:
        e = std::make_unique<Offset>(services, x, y,
                                     engine::Rect{float(in(-80, 40)), float(in(-80, 40)),
                                                  float(in(1, 90)), float(in(1, 90))});
    }
    world->addEnemy(std::move(e));
  }
  for (int i = 0; i < shots; ++i) {
    world->addAmmo(std::make_unique<objects::PlayerAmmo>(services, in(600 - spread, 600 + spread),
                                                         in(400 - spread, 400 + spread),
                                                         in(-std::numbers::pi, std::numbers::pi)));
  }
  // Some scenes wake their enemies, so the ship can die among them.
  double now = services.timers().now();
  if (scene % 5 == 0) services.juggler().advance(1.0);

  std::vector<Outcome> outcomes;
  for (int f = 0; f < 8 && gameOvers == 0; ++f) {
    if (f == 3) services.right = {1, 0.5};  // volleys of its own join the shots
    if (!world->exitUpdatePlayer() && !world->bombs().empty() &&
        !world->bombs().back()->exploded()) {
      world->player()->setPosition(world->bombs().back()->x(), world->bombs().back()->y());
    }
    now += 1000.0 / 60;
    services.timers().fireDue(now);
    services.juggler().advance(1.0 / 60);
    world->update(1.0 / 60);
    root->context()->flushReleases();

    Outcome o;
    o.score = world->score();
    o.gameOvers = gameOvers;
    o.shipDown = world->exitUpdatePlayer();
    for (const Enemy* e : world->enemies()) {
      o.enemies.push_back(
          {e->x(), e->y(), e->canBeKilled(), e->canHurt(), e->disposeOnUpdate(), e->numChildren()});
    }
    for (const auto* s : world->ammos()) o.shots.emplace_back(s->x(), s->y(), s->lifetime);
    for (const auto* b : world->bombs()) o.bombs.push_back(b->exploded());
    o.nextDraw = services.random().next();
    outcomes.push_back(std::move(o));
  }
  world->dispose();
  root.reset();
  // Let the tweens of this scene end before the next one starts.
  services.juggler().advance(10);
  services.timers().fireDue(now + 10000);
  return outcomes;
}

}  // namespace

TEST(Broadphase, EveryOutcomeEqualsThePlainScanOnManyRandomScenes) {
  int kills = 0;
  for (int scene = 1; scene <= 60; ++scene) {
    const auto plain = play(scene, false);
    const auto grid = play(scene, true);
    ASSERT_EQ(plain.size(), grid.size()) << scene;
    for (std::size_t f = 0; f < plain.size(); ++f) expectSame(plain[f], grid[f], scene, int(f));
    if (!plain.empty()) kills += plain.back().score;
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(kills, 0);  // the scenes did kill
}

// A row of Splittys, each shot in turn, and later shots in the same pass that meet the fragments
// the earlier kills left: in their boxes, between them, or off every box.
TEST(Broadphase, FragmentsLeftByAKillAreHitByTheLaterShotsOfThePassAsThePlainScanHitsThem) {
  auto playRow = [](bool grid) {
    PlainServices services(std::make_unique<platform::SystemRandom>(3));
    std::unique_ptr<engine::Sprite> root = std::make_unique<engine::Stage>();
    auto* world = root->addChild(std::make_unique<Mode>(services));
    world->setBroadphase(grid);
    world->config.bombsInterval = 2147483647;
    world->initialize();
    world->start();
    constexpr int splittys = 12;
    auto centre = [](int k) { return std::pair{250.0 + 150 * k, 650.0}; };
    for (int k = 0; k < splittys; ++k) {
      world->addEnemy(enemies::Splitty::create(services, centre(k).first, centre(k).second, {}));
    }
    auto shoot = [&](double x, double y) {
      world->addAmmo(std::make_unique<objects::PlayerAmmo>(services, x, y, 0));
    };
    for (int k = 0; k < splittys; ++k) {
      const auto [x, y] = centre(k);
      shoot(x, y);                                         // the Splitty
      if (k > 0) shoot(centre(k - 1).first - 40, y - 40);  // the last one's first fragment
      shoot(x, y - 40);                                    // between two fragments: in no box
    }
    for (int k = 0; k < splittys; k += 2) shoot(centre(k).first + 40, centre(k).second + 40);
    shoot(5000, 5000);
    std::vector<std::pair<int, std::vector<bool>>> outcomes;
    for (int f = 0; f < 4; ++f) {
      world->update(0.001);  // the shots step one point
      std::vector<bool> killable;
      for (const Enemy* e : world->enemies()) killable.push_back(e->canBeKilled());
      outcomes.emplace_back(world->score(), killable);
    }
    world->dispose();
    return outcomes;
  };
  const auto plain = playRow(false), grid = playRow(true);
  EXPECT_EQ(grid, plain);
  // Twelve Splittys, eleven first fragments, six last ones.
  EXPECT_EQ(plain.back().first, 12 * 40 + 11 * 10 + 6 * 10);
}

// Enemies with boxes of any shape, and the list a grid indexes.
struct Boxes {
  PlainServices services;
  std::vector<std::unique_ptr<Enemy>> owned;
  std::vector<Enemy*> list;
  void add(double x, double y, engine::Rect box) {
    owned.push_back(std::make_unique<Offset>(services, x, y, box));
    list.push_back(owned.back().get());
  }
};

TEST(Broadphase, CandidatesComeInListOrderAndOnlyFromTheCellsAPointTouches) {
  Boxes boxes;
  auto add = [&](double x, double y, engine::Rect box) { boxes.add(x, y, box); };
  add(100, 100, {-10, -10, 20, 20});
  add(5000, 100, {-10, -10, 20, 20});  // far away: the cells grow, nothing breaks
  add(105, 100, {-200, -10, 400, 20});
  add(100, 100, {-10, -10, 20, 20});
  boxes.owned[3]->kill(true);  // not killable: left out
  core::Broadphase grid;
  grid.build(boxes.list);
  ASSERT_TRUE(grid.built());
  EXPECT_EQ(grid.size(), 4u);
  std::vector<std::uint32_t> found;
  grid.forEachBoxAt(100, 100, [&](std::uint32_t j) { found.push_back(j); });
  EXPECT_EQ(found, (std::vector<std::uint32_t>{0, 2}));
  found.clear();
  grid.forEachBoxAt(110, 100, [&](std::uint32_t j) { found.push_back(j); });  // right edge: out
  EXPECT_EQ(found, (std::vector<std::uint32_t>{2}));
  found.clear();
  grid.forEachBoxAt(-1000, 100, [&](std::uint32_t j) { found.push_back(j); });
  EXPECT_TRUE(found.empty());

  std::vector<std::uint8_t> marks;
  grid.markCentresNear(100, 100, 10, marks);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_TRUE(marks[0] && marks[2]);
  EXPECT_FALSE(marks[1] || marks[3]);
}

// A grid told the points it will be asked about fills only their cells; for those points it
// must answer exactly as the grid of every cell does, whatever the boxes' sizes.
TEST(Broadphase, AGridForGivenPointsAnswersThemAsTheWholeGridDoes) {
  Boxes boxes;
  auto add = [&](double x, double y, engine::Rect box) { boxes.add(x, y, box); };
  std::mt19937 layout(5);
  std::uniform_real_distribution<double> at(0, 1200), size(1, 90);
  for (int i = 0; i < 400; ++i) {
    add(at(layout), at(layout) * 0.7, {0, 0, float(size(layout)), float(size(layout))});
  }
  add(10, 500, {0, 0, 1100, 30});    // across the arena: many cells, one of them with a point
  add(600, 20, {0, 0, 25, 700});     // the same downwards
  add(1000, 700, {0, 0, 200, 200});  // its first cell two to the left of and above a point's
  std::vector<double> xs, ys;
  for (int i = 0; i < 30; ++i) xs.push_back(at(layout)), ys.push_back(at(layout) * 0.7);
  xs.insert(xs.end(), {1105, 612, 1190, -50, 5000, std::nan("")});
  ys.insert(ys.end(), {515, 690, 890, 300, 5000, 10});

  core::Broadphase whole, given;
  whole.build(boxes.list);
  given.build(boxes.list, xs, ys);
  ASSERT_EQ(given.size(), whole.size());
  int found = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    std::vector<std::uint32_t> a, b;
    whole.forEachBoxAt(xs[i], ys[i], [&](std::uint32_t j) { a.push_back(j); });
    given.forEachBoxAt(xs[i], ys[i], [&](std::uint32_t j) { b.push_back(j); });
    EXPECT_EQ(a, b) << "point " << i;
    found += int(a.size());
  }
  EXPECT_GT(found, 30);  // the points do lie in boxes, the long ones' among them
}

TEST(ShotGrid, GivesTheFirstShotInReachThatTheScanOfTheWholeListGives) {
  constexpr double reach = core::ShotGrid::reach;
  auto scan = [&](const std::vector<double>& xs, const std::vector<double>& ys, double x,
                  double y) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const double dx = xs[i] - x, dy = ys[i] - y;
      if (std::abs(dx) >= reach || std::abs(dy) >= reach) continue;
      if (std::hypot(dx, dy) < reach) return int(i);
    }
    return -1;
  };
  core::ShotGrid grid;
  std::mt19937 dice(17);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int scene = 0; scene < 40; ++scene) {
    // Shots on a whole-point lattice (so that many lie exactly `reach` away on an axis or in
    // distance), spread over the arena, far beyond it, so far that the cells widen, or millions
    // of points out; some doubled up, a few not at a place.
    const double spread = scene % 10 == 7  ? 3e6
                          : scene % 6 == 3 ? 90000
                          : scene % 3 == 0 ? 20000
                                           : 1400;
    std::vector<double> xs, ys;
    for (int i = 0, n = 1 + scene * 13; i < n; ++i) {
      xs.push_back(std::round(unit(dice) * spread - spread / 4));
      ys.push_back(std::round(unit(dice) * spread * 0.6 - spread / 6));
      if (i % 17 == 3) xs.push_back(xs.back()), ys.push_back(ys.back());
    }
    if (scene % 5 == 1) xs[0] = std::nan(""), ys[1] = INFINITY;
    grid.build(xs, ys);
    for (int probe = 0; probe < 400; ++probe) {
      double x = std::round(unit(dice) * spread - spread / 4);
      double y = std::round(unit(dice) * spread * 0.6 - spread / 6);
      if (probe % 4 == 0) {  // right on a shot's reach
        const std::size_t k = std::size_t(probe) % xs.size();
        x = xs[k] + (probe % 8 == 0 ? reach : 0), y = ys[k] + (probe % 8 == 0 ? 0 : -reach);
      }
      ASSERT_EQ(grid.firstWithin(x, y), scan(xs, ys, x, y))
          << "scene " << scene << " at " << x << ", " << y;
    }
  }
  grid.build({}, {});
  EXPECT_EQ(grid.firstWithin(0, 0), -1);
  grid.build({10, 10}, {10, 10});
  EXPECT_EQ(grid.firstWithin(std::nan(""), 0), -1);
  EXPECT_EQ(grid.firstWithin(150, 150), 0);
  EXPECT_EQ(grid.firstWithin(10 + reach, 10), -1);  // exactly `reach` away: out
}
