#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AssetManager.hpp"
#include "engine/Geometry.hpp"
#include "engine/Sprite.hpp"

namespace ui {
class ScreenNavigator;
class Joystick;
}  // namespace ui

namespace zandrel::lang {
class Lang;
}

namespace zandrel::ombrisk {

namespace core {
class Mode;
}

// One game mode of the catalogue, in page order.
struct ModeEntry {
  std::string name;
  std::string qualifiedName;
  std::string gradientTextureName;
  std::string iconTextureName;
  std::function<std::unique_ptr<core::Mode>()> classReference;
  std::vector<std::string> achievements;
  std::string leaderbordId;
  bool storeHighscore = true;
  std::string help;
};

// What the game root needs from the outside world; the host fills it from the command line.
struct GameContext {
  std::filesystem::path installDir;   // holds assets/
  std::filesystem::path storageDir;   // the private storage directory
  std::filesystem::path settingsFile; // empty: installDir/assets/settings.json
  std::string languageCode = "en";
  engine::AssetManager* assets = nullptr;  // borrowed; the host owns it (it outlives the root)
};

// The root of the display tree and the hub of the program: screens, record, catalogue, the
// running world and its two sticks. Children from the bottom: the world, the navigator, the
// left stick, the right stick.
class Game : public engine::Sprite {
 public:
  explicit Game(GameContext context);
  ~Game() override;

  static Game* instance();

  zandrel::lang::Lang& lang();
  ui::ScreenNavigator& navigator();
  engine::AssetManager& assetsManager();
  ui::Joystick* joystickL() const { return _joystickL; }
  ui::Joystick* joystickR() const { return _joystickR; }
  core::Mode* mode() const { return _world; }
  int modeID() const { return _currentModeID; }
  const std::vector<ModeEntry>& modes() const { return _modes; }
  bool gameServicesEnabled() const { return _gameServicesEnabled; }

  // The record. A missing key reads as nullopt; null, booleans, numbers and texts as stored.
  std::optional<nlohmann::json> getGlobalVar(const std::string& key) const;
  void setGlobalVar(const std::string& key, nlohmann::json value);
  const nlohmann::json& globalVars() const;
  // An option is on only when it holds true.
  bool option(const std::string& key) const;
  // A counter: an integer, with missing or null (or anything that is not a number) as 0.
  long long counter(const std::string& key) const;

  // What the host needs of the running world: whether one runs, and pausing it (which opens the
  // pause dialog while the Playing screen is active, and closes it when resuming).
  bool hasWorld() const { return _world != nullptr; }
  bool worldPaused() const;
  void pauseWorld(bool paused);

  void save(bool upload = true);
  void playWorld(const std::function<std::unique_ptr<core::Mode>()>& worldClass);
  void exitWorld();

  std::optional<engine::Rect> viewport;

 private:
  void _update(double seconds);
  void _onProgress(double ratio);

  GameContext _context;
  ui::ScreenNavigator* _navigator = nullptr;
  core::Mode* _world = nullptr;
  ui::Joystick* _joystickL = nullptr;
  ui::Joystick* _joystickR = nullptr;
  int _currentModeID = -1;
  bool _gameServicesEnabled = false;
  bool _gameServiceInitialized = false;
  std::vector<ModeEntry> _modes;
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace zandrel::ombrisk
