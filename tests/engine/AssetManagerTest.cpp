#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/AssetManager.hpp"
#include "engine/Juggler.hpp"
#include "platform/Log.hpp"

namespace fs = std::filesystem;

namespace {

struct Assets : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("ombrisk-assets-" + std::to_string(::getpid()));
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer{SDL_CreateSoftwareRenderer(surface.get()),
                                                                  SDL_DestroyRenderer};
  std::vector<std::string> logged;

  void SetUp() override {
    fs::create_directories(dir / "ui");
    fs::create_directories(dir / "objects");
    writePng(dir / "ui" / "button-up.png", 192, 96);
    writePng(dir / "objects" / "staty.png", 118, 118);
    writePng(dir / "objects" / "gradiant@1x.png", 960, 540);
    std::ofstream(dir / "objects" / "broken.png") << "not a picture";
    platform::setLogSink([this](std::string_view line) { logged.emplace_back(line); });
  }
  void TearDown() override {
    platform::setLogSink(nullptr);
    fs::remove_all(dir);
  }
  static void writePng(const fs::path& path, int w, int h) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    SDL_FillRect(s.get(), nullptr, 0xFF00FF00);
    IMG_SavePNG(s.get(), path.string().c_str());
  }
  bool loggedAbout(const std::string& word) const {
    for (const auto& l : logged)
      if (l.find(word) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(Assets, LoadsFoldersOverFramesAndServesPicturesByBaseName) {
  engine::AssetManager assets(renderer.get(), nullptr);
  assets.setFilesPerStep(1);
  assets.enqueue(dir / "ui");
  assets.enqueue(dir / "objects");
  std::vector<double> ratios;
  assets.loadQueue([&](double r) { ratios.push_back(r); });
  for (int i = 0; i < 10; ++i) engine::juggler().advance(1.0 / 60);
  ASSERT_FALSE(ratios.empty());
  EXPECT_EQ(ratios.back(), 1.0);
  EXPECT_EQ(std::count(ratios.begin(), ratios.end(), 1.0), 1);
  EXPECT_TRUE(std::is_sorted(ratios.begin(), ratios.end()));
  EXPECT_GT(ratios.size(), 2u);  // spread over several frames

  EXPECT_FLOAT_EQ(assets.texture("button-up")->width(), 96);   // stored at twice its point size
  EXPECT_FLOAT_EQ(assets.texture("staty")->height(), 59);
  EXPECT_FLOAT_EQ(assets.texture("gradiant")->width(), 960);   // stored at its point size
}

TEST_F(Assets, AMissingOrBrokenPictureIsLoggedAndServedAsAPlaceholder) {
  engine::AssetManager assets(renderer.get(), nullptr);
  assets.enqueue(dir / "objects");
  assets.enqueue(dir / "nowhere");
  assets.loadQueueNow();
  EXPECT_TRUE(loggedAbout("broken.png"));
  EXPECT_TRUE(loggedAbout("nowhere"));
  const engine::Texture* missing = assets.texture("no-such-texture");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(assets.texture("broken"), missing);
  EXPECT_TRUE(loggedAbout("no-such-texture"));
  EXPECT_FALSE(assets.playSound("no-such-sound").valid());
}

TEST_F(Assets, ADeviceResetUploadsThePicturesAgainBehindTheSamePointers) {
  engine::AssetManager assets(renderer.get(), nullptr);
  assets.enqueue(dir / "objects");
  assets.loadQueueNow();
  const engine::Texture* staty = assets.texture("staty");
  auto* before = staty->sdl();
  assets.reloadTextures();
  EXPECT_EQ(assets.texture("staty"), staty);
  EXPECT_NE(staty->sdl(), before);
  EXPECT_FLOAT_EQ(staty->width(), 59);
}
