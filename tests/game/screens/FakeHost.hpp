#pragma once

#include <map>
#include <string>

#include "engine/Juggler.hpp"
#include "game/lang/Lang.hpp"
#include "game/screens/ScreenHost.hpp"

namespace screens_test {

using zandrel::ombrisk::ModeEntry;

// A game root for one screen: texts, a catalogue and a record held here, and every call that
// would reach the world or the music counted.
class FakeHost : public zandrel::ombrisk::screens::ScreenHost {
 public:
  std::map<std::string, std::string, std::less<>> texts;
  // When set, texts come from this language table instead.
  const zandrel::lang::Lang* table = nullptr;
  std::vector<ModeEntry> catalogue;
  nlohmann::json record = nlohmann::json::object();
  std::optional<engine::Rect> stage = engine::Rect{0, 0, 960, 540};
  engine::Juggler tweens;             // the screens' tweens, advanced by the test
  engine::Stage* alertsOn = nullptr;  // where the screens' alerts open
  const ui::Theme* look = nullptr;    // what the screens' controls wear (none: bare)
  bool signedIn = false;
  bool musicOn = false;
  // What a screen's request to move the game on does (nothing unless a test says).
  std::function<void(zandrel::ombrisk::screens::Flow)> onFlow;
  int saves = 0, musicStarts = 0, musicStops = 0, resumes = 0, quits = 0;

  std::string text(std::string_view key) const override {
    if (table) return table->getLang(key);
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
  }
  const engine::Texture* texture(const std::string&) const override { return nullptr; }
  const std::vector<ModeEntry>& modes() const override { return catalogue; }
  std::optional<nlohmann::json> getGlobalVar(const std::string& key) const override {
    if (!record.contains(key)) return std::nullopt;
    return record[key];
  }
  void setGlobalVar(const std::string& key, nlohmann::json value) override {
    record[key] = std::move(value);
  }
  void saveWithoutUpload() override { ++saves; }
  bool gameServicesEnabled() const override { return signedIn; }
  std::optional<engine::Rect> viewport() const override { return stage; }
  engine::Juggler& juggler() override { return tweens; }
  engine::Stage* alertStage() override { return alertsOn; }
  const ui::Theme* theme() const override { return look; }
  bool menuMusicPlaying() const override { return musicOn; }
  void startMenuMusic() override {
    ++musicStarts;
    musicOn = true;
  }
  void stopMenuMusic() override {
    ++musicStops;
    musicOn = false;
  }
  void flow(zandrel::ombrisk::screens::Flow next) override {
    if (onFlow) onFlow(next);
  }
  void resumeWorld() override { ++resumes; }
  void quitWorld() override { ++quits; }
};

inline ModeEntry entry(std::string name, std::string qualifiedName,
                       std::string leaderboard = "board", bool storeHighscore = true) {
  ModeEntry e;
  e.name = std::move(name);
  e.qualifiedName = std::move(qualifiedName);
  e.gradientTextureName = "gradiant-classic";
  e.iconTextureName = "icon-classic";
  e.leaderbordId = std::move(leaderboard);
  e.storeHighscore = storeHighscore;
  return e;
}

// The two modes of the game, as the menu sees them.
inline std::vector<ModeEntry> twoModes() {
  return {entry("Duzevivaz", "classic"), entry("Vovevazaruv", "minesweeper")};
}

}  // namespace screens_test
