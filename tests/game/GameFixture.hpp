#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetManager.hpp"
#include "engine/Engine.hpp"
#include "game/Dialogs.hpp"
#include "game/Game.hpp"
#include "game/Ombrisk.hpp"
#include "game/Play.hpp"
#include "game/Settings.hpp"
#include "game/services/GameServices.hpp"
#include "platform/App.hpp"
#include "platform/Audio.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "support/TempDir.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
#include "ui/ScreenNavigator.hpp"

namespace game_test {

using zandrel::ombrisk::Game;
using zandrel::ombrisk::ModeEntry;

// Game services that answer at once and remember every call the game makes.
class RecordingServices : public zandrel::ombrisk::services::GameServices {
 public:
  std::vector<std::string> calls;
  bool signInSucceeds = true;
  bool signedIn = false;
  bool answers = true;  // false: the service never raises an event

  void initialize(const std::string& clientId) override {
    calls.push_back("initialize " + clientId);
    if (answers) _pending.push_back([this] { onInitialized.emit({{"type", "initialized"}}); });
  }
  void signIn() override {
    calls.push_back("signIn");
    if (!answers) return;
    _pending.push_back([this] {
      signedIn = signInSucceeds;
      (signInSucceeds ? onSignInSucceeded : onSignInFailed).emit({{"type", "signIn"}});
    });
  }
  bool isSignedIn() const override { return signedIn; }
  std::string playerDisplayName() const override { return "Zoë"; }
  std::string playerId() const override { return "p-1"; }
  void submitScore(const std::string& board, long long score) override {
    calls.push_back("submit " + board + " " + std::to_string(score));
  }
  void unlockAchievement(const std::string& id) override { calls.push_back("unlock " + id); }
  void showLeaderboard(const std::string& board) override { calls.push_back("show " + board); }
  void update() override {
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& event : pending) event();
  }
  // Calls that start with `prefix`, in order.
  std::vector<std::string> only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

 private:
  std::vector<std::function<void()>> _pending;
};

// The whole program without its window: the host with the real game root, stepped frame by
// frame on the fixed 1/60 s clock, with its storage in a fresh folder.
class GameFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    storage = temp.path() / "storage";
    std::filesystem::create_directories(storage);
  }
  void TearDown() override {
    host.reset();
    assets.reset();
  }

  // Forgets the program and its storage: the next boot is a first start.
  void fresh() {
    host.reset();
    std::filesystem::remove_all(storage);
    std::filesystem::create_directories(storage);
  }

  // Starts the program; it runs until the Welcome screen shows (loading done).
  void boot(const std::string& language = "en") {
    host.reset();
    assets = std::make_unique<engine::AssetManager>(app.renderer(), &audio);
    context = {};
    context.installDir = OMBRISK_SOURCE_DIR;
    context.storageDir = storage;
    context.settingsFile = settingsFile;
    context.languageCode = language;
    context.desktop = desktop;
    context.assets = assets.get();
    context.app = &app;
    context.gameServices = [this] {
      auto made = std::make_unique<RecordingServices>();
      made->signInSucceeds = signInSucceeds;
      made->answers = servicesAnswer;
      services = made.get();
      return made;
    };
    context.worldFactory = worldFactory;
    context.beforeWorldUpdate = beforeWorldUpdate;
    host = std::make_unique<zandrel::ombrisk::Ombrisk>(
        app, audio,
        [this](engine::Engine& engine) { return std::make_unique<Game>(context, engine); },
        std::filesystem::path());
    host->addedToStage();
    for (int i = 0; i < 600 && activeID() != "Welcome"; ++i) frames(1);
  }

  void frames(int n) {
    app.run([this](double seconds) { host->onNativeFrame(seconds); }, n);
  }
  void seconds(double s) { frames(int(s * 60 + 0.5)); }

  Game& game() { return *host->game(); }
  std::vector<ui::Alert*> openAlerts() { return ui::Alert::openAlerts(game().engineStage()); }
  std::string activeID() { return host && host->game() ? game().navigator().activeScreenID() : ""; }
  template <class Screen>
  Screen& screen() {
    auto* s = dynamic_cast<Screen*>(game().navigator().activeScreen());
    EXPECT_NE(s, nullptr) << "the active screen is " << activeID();
    return *s;
  }
  // The scrambler key of the settings the game runs with, to read its save file.
  std::string saveKey() const {
    std::string error;
    auto settings = zandrel::ombrisk::Settings::load(
        settingsFile.empty() ? std::filesystem::path(OMBRISK_SOURCE_DIR) / "assets/settings.json"
                             : settingsFile,
        error);
    EXPECT_TRUE(settings) << error;
    return settings ? settings->saveKey() : "";
  }
  // Closes every alert with its OK button, as the player would.
  void pressOK() {
    for (auto* alert : openAlerts()) alert->press("OK");
  }

  platform::App app{{true, 960, 540, "test"}};
  platform::Audio audio;
  std::unique_ptr<engine::AssetManager> assets;
  std::unique_ptr<zandrel::ombrisk::Ombrisk> host;
  zandrel::ombrisk::GameContext context;
  TempDir temp;
  std::filesystem::path storage;
  std::filesystem::path settingsFile;
  std::function<world::ModeConfig(const ModeEntry&)> worldFactory;
  // Called right before each step of the world, as a replay's hook is.
  std::function<void(Game&, zandrel::ombrisk::Play&, world::Input&)> beforeWorldUpdate;
  RecordingServices* services = nullptr;
  bool signInSucceeds = true;
  bool desktop = false;  // the game's words and keys are a computer's
  bool servicesAnswer = true;
};

}  // namespace game_test
