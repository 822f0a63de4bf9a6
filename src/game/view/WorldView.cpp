/*
 * Draws one world from its pools each frame: floor, bombs, pickups, ship, enemies, shots, kill
 * bursts, then the wall. The constructor resolves the textures once into pictures that carry their
 * offset from a thing's centre, so render only picks them by kind. A step's events go through
 * apply, which launches bursts and eases the camera, while advance moves the clock behind the
 * pickups' pulse and the bursts' ages. The node's own position is the camera, so it reaches render
 * inside the matrix passed in.
 */
#include "game/view/WorldView.hpp"

#include <cmath>
#include <numbers>

#include "engine/AssetManager.hpp"
#include "engine/Image.hpp"
#include "engine/Painter.hpp"
#include "engine/Texture.hpp"
#include "game/view/ArenaWall.hpp"

namespace zandrel::ombrisk::view {

namespace {
struct Look {
  const char* texture;
  float x, y;  // the picture's top-left corner from the enemy's centre
};
// By world::Kind.
constexpr Look enemyLooks[world::kindCount] = {
    {"staty", -29.5f, -29.5f}, {"followy", -29.5f, -47},          {"lineary", -27.5f, -35},
    {"rapidy", -29.5f, -23},   {"splitty", -23.5f, -22.5f},       {"bouncy", -29.5f, -29.5f},
    {"smarty", -29.5f, -47},   {"splitty-particle", -11.5f, -11},
};
// By world::PickupKind.
constexpr const char* pickupLooks[4] = {"item-boost", "item-weapon", "item-fragments",
                                        "item-clock"};
constexpr double levelThresholds[] = {2000,   5000,   10000,  20000,  50000,  70000, 100000,
                                      200000, 300000, 400000, 500000, 600000, 700000};
}  // namespace

// Counts the thresholds passed. The comparison is strict, so exactly 2,000 points still give 0,
// while 60,000 points pass five thresholds and give 5.
int shipLevel(double points) {
  int level = 0;
  for (double threshold : levelThresholds) {
    if (points > threshold) ++level;
  }
  return level;
}

// Children are drawn in the order they are added, so the surround and its bands must come before
// the floor that covers them.
WorldView::WorldView(const world::World& world, engine::AssetManager& assets, engine::Rect viewport,
                     const std::string& background, int shipLevel)
    : _world(world), _viewport(viewport) {
  setTouchable(false);
  const float w = float(world.config().width), h = float(world.config().height);
  // The dark surround: one quad under the floor, or four bands around it (the floor is opaque)
  // so that no pixel is shaded twice.
  const float vw = viewport.width, vh = viewport.height;
  _surround = addChild(std::make_unique<engine::Quad>(w + 2 * vw, h + 2 * vh, 0x000000));
  _surround->setPosition(-vw, -vh);
  // The top and bottom bands take the corners and the side bands span only the floor's height, so
  // no two bands overlap.
  const engine::Rect bands[4] = {
      {-vw, -vh, w + 2 * vw, vh}, {-vw, h, w + 2 * vw, vh}, {-vw, 0, vw, h}, {w, 0, vw, h}};
  for (std::size_t i = 0; i < 4; ++i) {
    _bands[i] = addChild(std::make_unique<engine::Quad>(bands[i].width, bands[i].height, 0x000000));
    _bands[i]->setPosition(bands[i].x, bands[i].y);
  }
  addChild(std::make_unique<engine::TiledImage>(assets.texture("background-" + background), w, h));
  _wall = addChild(std::make_unique<ArenaWall>(w, h));
  for (std::size_t k = 0; k < world::kindCount; ++k) {
    _enemies[k] = picture(assets, enemyLooks[k].texture, enemyLooks[k].x, enemyLooks[k].y);
  }
  for (std::size_t k = 0; k < 4; ++k) _pickups[k] = picture(assets, pickupLooks[k], -12.5f, -12.5f);
  _ship = picture(assets, "player-level" + std::to_string(shipLevel), -26, -41.5f);
  _shot = picture(assets, "ammo", -18.5f, -6);
  _bomb = picture(assets, "item-bomb", -12.5f, -12.5f);
  _explosion = picture(assets, "bomb-explosion", 0, 0);
}

// A missing texture leaves width and height at 0, which render checks before it divides by the
// explosion's size.
WorldView::Picture WorldView::picture(engine::AssetManager& assets, const std::string& name,
                                      float x, float y) const {
  Picture p;
  p.texture = assets.texture(name);
  p.x = x;
  p.y = y;
  if (p.texture) {
    p.width = float(p.texture->width());
    p.height = float(p.texture->height());
  }
  return p;
}

// The camera moves only on a completed step, but bursts are launched for each batch of events.
void WorldView::apply(const world::Events& events) {
  for (const world::Events::Burst& burst : events.bursts) {
    _bursts.launch(burst.enemy, world::rulesOf(burst.kind).color, burst.particles);
  }
  if (events.completed) moveCamera();
}

// Swings between 0.78 and 1.22, 1.6 times a second, on the clock that advance moves.
float WorldView::pickupPulse() const {
  return float(1 + 0.22 * std::sin(_clock * 2 * std::numbers::pi * 1.6));
}

void WorldView::advance(double seconds) {
  _clock += seconds;
  _bursts.advance(seconds, _world.enemies());
}

void WorldView::moveCamera() {
  // Each step covers a fifth of the way to the place that shows the ship at the stage's centre.
  const world::Ship& ship = _world.ship();
  // With scale 1, a 1280 wide viewport and the ship at x 500, the target is 640 - 500 = 140. A
  // camera at 40 then moves to 140 + (40 - 140) * 0.8 = 60.
  const double targetX = -double(ship.x) * scaleX() + _viewport.width / 2;
  const double targetY = -double(ship.y) * scaleY() + _viewport.height / 2;
  setPosition(float(targetX + (x() - targetX) * 0.8), float(targetY + (y() - targetY) * 0.8));
}

engine::Painter::Look WorldView::look(const Picture& p) {
  return {p.texture, p.x, p.y, p.width, p.height};
}

// The offset is applied inside the thing's own space, so the picture turns and scales about the
// thing's centre and not about its corner.
void WorldView::draw(engine::Painter& painter, const engine::Matrix& thing, const Picture& p,
                     float alpha, engine::BlendMode blend) const {
  if (alpha <= 0) return;
  painter.drawPicture(thing * engine::Matrix{1, 0, 0, 1, p.x, p.y}, p.width, p.height, p.texture,
                      0xFFFFFF, alpha, blend);
}

void WorldView::render(engine::Painter& painter, const engine::Matrix& camera, float alpha) {
  // The shake is multiplied on the outside, so it shifts the finished picture in stage points,
  // whatever the camera's scale.
  const engine::Matrix m = engine::Matrix{1, 0, 0, 1, _shake.x, _shake.y} * camera;
  const engine::Matrix& screen = painter.toScreen();
  // The root of the determinant is the length scale, and it holds under rotation too: a plain
  // scale of 3 gives sqrt(9) = 3.
  const float density = std::sqrt(std::abs(screen.a * screen.d - screen.b * screen.c));
  const Drawing& how = drawing();
  const bool layered =
      how.denserThan > 0 && density > how.denserThan && painter.beginLayer(how.layerPixels, true);
  double counted = painter.shadedPixels();
  // Books the pixels shaded since the previous call, so each call must directly follow the part it
  // measures.
  auto count = [&](double& part) {
    part = painter.shadedPixels() - counted;
    counted = painter.shadedPixels();
  };
  // The surround and the floor; the wall comes last, over whatever reaches it.
  _surround->setVisible(!how.surroundBands);
  for (engine::DisplayObject* band : _bands) band->setVisible(how.surroundBands);
  // Hidden only while the children are drawn; it is shown again right after, and its own alpha and
  // matrix are applied by hand at the end.
  _wall->setVisible(false);
  Sprite::render(painter, m, alpha);
  _wall->setVisible(true);
  count(_shaded.floor);

  const world::BombPool& bombs = _world.bombs();
  for (std::size_t i = 0; i < bombs.size(); ++i) {
    const engine::Matrix at = m * placed(bombs.x[i], bombs.y[i], 0);
    // A bomb that goes off fades its picture while its blast grows over 0.25 s, then fades the
    // blast for a second.
    const world::BombPool::Phase phase = bombs.phase[i];
    const double grown = phase == world::BombPool::Growing
                             ? std::min(1.0, bombs.elapsed[i] / world::BombPool::growSeconds)
                             : 1.0;
    const float pictureAlpha =
        phase == world::BombPool::Armed ? 1.f : (grown >= 1.0 ? 0.f : float(1 - grown));
    draw(painter, at, _bomb, alpha * pictureAlpha);
    if (phase == world::BombPool::Armed || phase == world::BombPool::Over) continue;
    float blastAlpha = float(grown >= 1.0 ? 1.0 : grown);
    if (phase == world::BombPool::Fading) {
      const double faded = std::min(1.0, bombs.elapsed[i] / world::BombPool::fadeSeconds);
      blastAlpha = faded >= 1.0 ? 0.f : float(1 + (0 - 1.0) * faded);
    }
    // The blast stays centred because the corner is always minus half the side: at grown 0.4 the
    // side is 460 and the corner -230, while the bomb's picture is at alpha 0.6.
    const float side = grown >= 1.0 ? 1000.f : float(100 + (1000 - 100.0) * grown);
    const float corner = grown >= 1.0 ? -500.f : float(-50 + (-500 + 50.0) * grown);
    if (_explosion.width <= 0 || _explosion.height <= 0 || blastAlpha <= 0) continue;
    const engine::Matrix blast{side / _explosion.width,  0,      0,
                               side / _explosion.height, corner, corner};
    painter.drawPicture(at * blast, _explosion.width, _explosion.height, _explosion.texture,
                        0xFFFFFF, alpha * blastAlpha, engine::BlendMode::Normal);
  }

  const world::PickupPool& pickups = _world.pickups();
  const float pulse = pickupPulse();
  for (std::size_t i = 0; i < pickups.size(); ++i) {
    const Picture& look = _pickups[std::size_t(pickups.kind[i])];
    const engine::Matrix at = m * placed(pickups.x[i], pickups.y[i], 0);
    // A glow twice its size breathes behind it, and the picture swells with it.
    const float glow = 2.2f * pulse;
    // Over the pulse's range the glow's alpha runs from about 0.06 to 0.22, so it is brightest
    // when largest.
    draw(painter, at * engine::Matrix{glow, 0, 0, glow, 0, 0}, look, alpha * 0.35f * (pulse - 0.6f),
         engine::BlendMode::Add);
    draw(painter, at * engine::Matrix{pulse * 1.3f, 0, 0, pulse * 1.3f, 0, 0}, look, alpha);
  }

  const world::Ship& ship = _world.ship();
  if (ship.shown) draw(painter, m * placed(ship.x, ship.y, ship.rotation), _ship, alpha);
  count(_shaded.things);

  // The crowd, the shots and the sparks stay inside the walls.
  const float w = float(_world.config().width), h = float(_world.config().height);
  painter.pushClip(m, w, h);
  const world::EnemyPool& enemies = _world.enemies();
  std::array<engine::Painter::Look, world::kindCount> looks;
  for (std::size_t k = 0; k < world::kindCount; ++k) looks[k] = look(_enemies[k]);
  // An enemy shows at its own alpha (its fade-in) times its picture's (its kill fade); one
  // buried deep in a pile not at all, when the drawing says so.
  const bool thinned = how.crowdDepth > 0;
  // The marking has to precede the loop below, which asks hidden for each enemy of this same
  // frame.
  if (thinned) _depth.mark(enemies, w, h, how.crowdCell, how.crowdDepth);
  _alphas.resize(enemies.size());
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const float own = enemies.alpha[i];
    // A hidden enemy gets alpha 0 instead of being left out, because the arrays handed to the
    // painter share one index per enemy.
    _alphas[i] =
        own <= 0 || (thinned && _depth.hidden(i)) ? 0.f : alpha * own * enemies.imageAlpha[i];
  }
  // The kinds are passed to the painter as raw bytes, which needs the enum to be exactly one byte
  // wide.
  static_assert(sizeof(world::Kind) == 1);
  // The view's alpha is already multiplied into _alphas, hence the 1 here; the shots have no
  // alphas of their own and take it as an argument.
  painter.drawSprites(m, looks,
                      {enemies.size(), enemies.x.data(), enemies.y.data(), enemies.rotation.data(),
                       _alphas.data(), reinterpret_cast<const std::uint8_t*>(enemies.kind.data())},
                      0xFFFFFF, 1, engine::BlendMode::Normal);
  count(_shaded.enemies);

  const world::ShotPool& shots = _world.shots();
  const engine::Painter::Look shot = look(_shot);
  painter.drawSprites(m, {&shot, 1},
                      {shots.size(), shots.x.data(), shots.y.data(), shots.rotation.data()},
                      0xFFFFFF, alpha, engine::BlendMode::Normal);
  count(_shaded.shots);

  _bursts.render(painter, m, alpha, enemies);
  count(_shaded.bursts);
  // Ends the clip before the wall, which may then draw beyond the floor's edges.
  painter.popClip();
  if (_wall->alpha() > 0)
    _wall->render(painter, m * _wall->transformationMatrix(), alpha * _wall->alpha());
  count(_shaded.wall);
  // Paired with beginLayer only when that returned true; the count after it catches the pixels of
  // stretching the layer over the screen.
  if (layered) painter.endLayer();
  count(_shaded.layer);
}

}  // namespace zandrel::ombrisk::view
