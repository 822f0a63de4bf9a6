#pragma once

// The start the developer tools share: their first arguments (GAME_DIR OUT_DIR WIDTHxHEIGHT),
// a fresh storage folder in OUT_DIR, and the game running headless on an app of its own, drawing
// only when asked (each picture a tool saves draws its own frame).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/AssetManager.hpp"
#include "engine/Engine.hpp"
#include "game/Game.hpp"
#include "game/Ombrisk.hpp"
#include "platform/App.hpp"
#include "platform/Audio.hpp"

namespace tools {

struct ToolArguments {
  std::filesystem::path install;  // holds assets/
  std::filesystem::path out;
  int width = 0, height = 0;
};

// Reads GAME_DIR OUT_DIR WIDTHxHEIGHT from a command line of exactly `count` words (the program
// included); on a bad one prints `usage` or what is wrong, as `tool`, and returns nothing.
inline std::optional<ToolArguments> readArguments(const char* tool, const char* usage, int argc,
                                                  char** argv, int count) {
  if (argc != count) {
    std::fprintf(stderr, "usage: %s %s\n", tool, usage);
    return std::nullopt;
  }
  ToolArguments a;
  a.install = std::filesystem::absolute(argv[1]);
  a.out = argv[2];
  if (std::sscanf(argv[3], "%dx%d", &a.width, &a.height) != 2 || a.width <= 0 || a.height <= 0) {
    std::fprintf(stderr, "%s: bad size %s\n", tool, argv[3]);
    return std::nullopt;
  }
  return a;
}

// The game, headless, on a storage folder made afresh in the output folder.
class HeadlessGame {
 public:
  HeadlessGame(const ToolArguments& a, std::string languageCode,
               std::optional<std::uint64_t> firstSeed = std::nullopt)
      : app({true, a.width, a.height, "Ombrisk"}),
        assets(app.renderer(), &audio),
        context(contextFor(a, std::move(languageCode), firstSeed)),
        host(app, audio,
             [this](engine::Engine& engine) {
               return std::make_unique<zandrel::ombrisk::Game>(context, engine);
             },
             {}) {
    host.addedToStage();
    host.setDrawing(false);
  }

  platform::App app;
  platform::Audio audio;
  engine::AssetManager assets;
  zandrel::ombrisk::GameContext context;
  zandrel::ombrisk::Ombrisk host;

 private:
  zandrel::ombrisk::GameContext contextFor(const ToolArguments& a, std::string languageCode,
                                           std::optional<std::uint64_t> firstSeed) {
    std::filesystem::create_directories(a.out);
    const std::filesystem::path storage = a.out / "storage";
    std::filesystem::remove_all(storage);
    std::filesystem::create_directories(storage);
    zandrel::ombrisk::GameContext c;
    c.installDir = a.install;
    c.storageDir = storage;
    c.languageCode = std::move(languageCode);
    c.assets = &assets;
    c.app = &app;  // its back key closes the leaderboard view
    c.firstSeed = firstSeed;
    return c;
  }
};

}  // namespace tools
