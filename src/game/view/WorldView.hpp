#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Painter.hpp"
#include "engine/Sprite.hpp"
#include "game/view/CrowdDepth.hpp"
#include "game/view/KillBursts.hpp"
#include "world/Events.hpp"
#include "world/World.hpp"

namespace engine {
class AssetManager;
class Texture;
}  // namespace engine

namespace zandrel::ombrisk::view {

// The ship's look for a lifetime total of points: 0 up to 2,000, then one more per threshold
// passed, 13 beyond 700,000.
int shipLevel(double totalPoints);

// Shows one world: the dark surround, the floor and the wall as nodes of their own, then every
// pool of the world drawn in one pass into the painter's batch (bombs and pickups, the ship,
// the enemies, the shots), then the kill bursts. The node's position is the camera, which eases
// toward the ship after each step of the world that ran to its end.
class WorldView : public engine::Sprite {
 public:
  // `world` and `assets` are borrowed and outlive the view. The floor tiles the texture
  // "background-" followed by `background`; the ship's look is "player-level" and `shipLevel`.
  WorldView(const world::World& world, engine::AssetManager& assets, engine::Rect viewport,
            const std::string& background, int shipLevel);

  // After each step of the world: the bursts it asked for and the camera's move.
  void apply(const world::Events& events);
  // The bursts' time, with the world's fades.
  void advance(double seconds);
  void render(engine::Painter& painter, const engine::Matrix& m, float alpha) override;

  // How the world is drawn, for a phone's GPU (one setting for every view; the defaults draw
  // every enemy at the screen's own density).
  struct Drawing {
    // On a screen denser than `denserThan` screen pixels a stage point, the world is drawn into
    // a picture of its own at `layerPixels` pixels a point, stretched over the screen
    // (Painter::beginLayer): a phone's GPU then shades several times fewer pixels, the HUD and
    // menus above staying sharp. 0: never.
    float denserThan = 0;
    float layerPixels = 1;
    // An enemy under `crowdDepth` fully shown others (CrowdDepth, squares of `crowdCell` world
    // units) is not drawn. 0: every enemy is.
    int crowdDepth = 0;
    float crowdCell = 16;
    // The dark surround drawn as four bands around the floor rather than one quad under it.
    bool surroundBands = false;
  };
  static void setDrawing(const Drawing& drawing) { drawingNow() = drawing; }
  static const Drawing& drawing() { return drawingNow(); }

  // The screen pixels the last frame of this view shaded, part by part (the painter's count;
  // in a layer, the layer's own pixels): the surround and the floor, the bombs, pickups and
  // ship, the enemies, the shots, the kill bursts, the wall, and the layer stretched over the
  // screen.
  struct Shaded {
    double floor = 0, things = 0, enemies = 0, shots = 0, bursts = 0, wall = 0, layer = 0;
  };
  const Shaded& shaded() const { return _shaded; }

  KillBursts& bursts() { return _bursts; }
  // Where the camera's shake puts the picture, in stage points, beside the camera's own place.
  void setShake(engine::Point offset) { _shake = offset; }
  engine::Point shake() const { return _shake; }
  // How large a pickup is drawn now: it swells and shrinks so that it catches the eye.
  float pickupPulse() const;
  const world::World& world() const { return _world; }

 private:
  // A picture of a thing of the world: its texture and where its top-left corner lies from the
  // thing's centre.
  struct Picture {
    const engine::Texture* texture = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
  };
  Picture picture(engine::AssetManager& assets, const std::string& name, float x, float y) const;
  void draw(engine::Painter& painter, const engine::Matrix& thing, const Picture& picture,
            float alpha, engine::BlendMode blend = engine::BlendMode::Normal) const;
  static engine::Painter::Look look(const Picture& picture);
  void moveCamera();
  static Drawing& drawingNow() {
    static Drawing drawing;
    return drawing;
  }

  const world::World& _world;
  engine::Rect _viewport;
  std::array<Picture, world::kindCount> _enemies;
  std::array<Picture, 4> _pickups;
  Picture _ship, _shot, _bomb, _explosion;
  KillBursts _bursts;
  engine::DisplayObject* _wall = nullptr;  // a child, drawn over what crosses it
  engine::DisplayObject* _surround = nullptr;
  std::array<engine::DisplayObject*, 4> _bands{};
  engine::Point _shake;
  double _clock = 0;
  std::vector<float> _alphas;  // the enemies' alphas of the frame, kept with their room
  Shaded _shaded;
  CrowdDepth _depth;
};

}  // namespace zandrel::ombrisk::view
