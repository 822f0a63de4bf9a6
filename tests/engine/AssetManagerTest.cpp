#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "engine/AssetManager.hpp"
#include "engine/Engine.hpp"
#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "engine/PictureDecoder.hpp"
#include "platform/Log.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace {

struct Assets : ::testing::Test {
  TempDir temp;
  fs::path dir = temp.path();
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer{
      SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer};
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
  void TearDown() override { platform::setLogSink(nullptr); }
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
  assets.setStepBudget(0);  // a file a frame
  assets.enqueue(dir / "ui");
  assets.enqueue(dir / "objects");
  std::vector<double> ratios;
  engine::Juggler frames;
  assets.loadQueue(frames, [&](double r) { ratios.push_back(r); });
  for (int i = 0; i < 10; ++i) frames.advance(1.0 / 60);
  ASSERT_FALSE(ratios.empty());
  EXPECT_EQ(ratios.back(), 1.0);
  EXPECT_EQ(std::count(ratios.begin(), ratios.end(), 1.0), 1);
  EXPECT_TRUE(std::is_sorted(ratios.begin(), ratios.end()));
  EXPECT_GT(ratios.size(), 2u);  // spread over several frames

  EXPECT_FLOAT_EQ(assets.texture("button-up")->width(), 96);  // stored at twice its point size
  EXPECT_FLOAT_EQ(assets.texture("staty")->height(), 59);
  EXPECT_FLOAT_EQ(assets.texture("gradiant")->width(), 960);  // stored at its point size
}

// The report of the end may start the next loading from inside its call, as a page's late
// folders do: the first loading ends cleanly and the second one runs through.
TEST_F(Assets, TheEndOfALoadingMayStartTheNext) {
  engine::AssetManager assets(renderer.get(), nullptr);
  assets.enqueue(dir / "ui");
  engine::Juggler frames;
  std::vector<double> second;
  bool started = false;
  assets.loadQueue(frames, [&, capture = std::string(512, 'x')](double r) {
    if (r < 1.0 || started) return;
    started = true;
    assets.enqueue(dir / "objects");
    assets.loadQueue(frames, [&](double r) { second.push_back(r); });
    EXPECT_EQ(capture.size(), 512u);  // the first callback's own state is still there
  });
  for (int i = 0; i < 20; ++i) frames.advance(1.0 / 60);
  EXPECT_TRUE(started);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back(), 1.0);
  EXPECT_TRUE(assets.hasTexture("staty"));
}

// Each frame of the loading works until its time is spent, a file or a piece of packing at
// least: however fast or slow the machine, the frames go on and the loading takes few of them.
TEST_F(Assets, EachFrameOfTheLoadingWorksForItsBudget) {
  fs::create_directories(dir / "three");
  for (const char* name : {"a", "b", "c"})
    writePng(dir / "three" / (std::string(name) + ".png"), 20, 20);
  struct Case {
    const char* what;
    double budgetMs;
    double msPerReading;  // how far the clock moves each time it is read
    std::vector<double> ratios;
  };
  for (const Case& c : {
           Case{"a fast machine: all at once", 8, 0, {1.0}},
           Case{"three pieces a frame", 10, 4, {0.75, 1.0}},
           Case{"a slow machine: a piece a frame", 8, 20, {0.25, 0.5, 0.75, 1.0}},
           Case{"no budget: a piece a frame", 0, 0, {0.25, 0.5, 0.75, 1.0}},
       }) {
    SCOPED_TRACE(c.what);
    engine::AssetManager assets(renderer.get(), nullptr);
    double clock = 0;
    assets.setStepBudget(c.budgetMs, [&] { return clock += c.msPerReading; });
    assets.enqueue(dir / "three");
    std::vector<double> ratios;
    engine::Juggler frames;
    assets.loadQueue(frames, [&](double r) { ratios.push_back(r); });
    for (int i = 0; i < 10; ++i) frames.advance(1.0 / 60);
    EXPECT_EQ(ratios, c.ratios);
    EXPECT_TRUE(assets.hasTexture("c"));
  }
}

// The pictures may be decoded before the asset manager exists (while the window opens): a
// decoder started on the files it will read is taken over, one on other files is replaced, and
// either way every picture is served as its file holds it.
TEST_F(Assets, ADecoderStartedBeforeTheLoadingIsTakenOverOrReplaced) {
  struct Case {
    const char* what;
    std::vector<fs::path> decoded;
  };
  for (const Case& c :
       {Case{"the same files", engine::PictureDecoder::filesOf({dir / "ui", dir / "objects"})},
        Case{"other files", engine::PictureDecoder::filesOf({dir / "objects"})},
        Case{"a file that is no picture", {dir / "nothing.png"}}}) {
    SCOPED_TRACE(c.what);
    engine::AssetManager assets(renderer.get(), nullptr);
    assets.adoptDecoder(std::make_unique<engine::PictureDecoder>(c.decoded));
    assets.enqueue(dir / "ui");
    assets.enqueue(dir / "objects");
    engine::Juggler frames;
    assets.loadQueue(frames, [](double) {});
    for (int i = 0; i < 20 && assets.loading(); ++i) frames.advance(1.0 / 60);
    ASSERT_FALSE(assets.loading());
    EXPECT_FLOAT_EQ(assets.texture("button-up")->width(), 96);
    EXPECT_FLOAT_EQ(assets.texture("staty")->height(), 59);
    EXPECT_FLOAT_EQ(assets.texture("gradiant")->width(), 960);
  }
}

// A folder of three pictures of 900 x 900, whose page takes 13 MB, being loaded over frames.
struct LargeFolder : Assets {
  std::unique_ptr<engine::AssetManager> assets;
  std::vector<double> ratios;
  engine::Juggler frames;

  void SetUp() override {
    Assets::SetUp();
    fs::create_directories(dir / "wide");
    for (const char* name : {"a", "b", "c"})
      writePng(dir / "wide" / (std::string(name) + ".png"), 900, 900);
    assets = std::make_unique<engine::AssetManager>(renderer.get(), nullptr);
    assets->setStepBudget(0);  // a piece of work a frame
    assets->enqueue(dir / "wide");
    assets->loadQueue(frames, [&](double r) { ratios.push_back(r); });
  }
  void frame() { frames.advance(1.0 / 60); }
  void finish() {
    for (int i = 0; i < 40 && assets->loading(); ++i) frame();
    ASSERT_FALSE(assets->loading());
    EXPECT_TRUE(std::is_sorted(ratios.begin(), ratios.end()));
    EXPECT_EQ(ratios.back(), 1.0);
  }
};

// Its page is built over several frames, a few megabytes of page work each, and serves its
// pictures once the last of them is done.
TEST_F(LargeFolder, ItsPageIsBuiltOverSeveralFrames) {
  for (int i = 0; i < 3; ++i) frame();  // the three files
  ASSERT_EQ(ratios, (std::vector<double>{0.25, 0.5, 0.75}));
  // A page of 13 MB made, three pictures copied onto it, its texture made and its rows sent.
  frame();
  EXPECT_FALSE(assets->hasTexture("a"));
  finish();
  EXPECT_GT(ratios.size(), 3u + 2u);
  ASSERT_TRUE(assets->hasTexture("c"));
  EXPECT_TRUE(assets->texture("c")->isRegion());
  EXPECT_FLOAT_EQ(assets->texture("c")->width(), 450);
}

// The renderer losing its textures while the folder is being packed: the folder's pages start
// again and are finished in the same call, and the loading goes on to its end.
TEST_F(LargeFolder, ADeviceResetWhileItIsPackedBuildsItsPagesAgain) {
  for (int i = 0; i < 3; ++i) frame();  // the files
  frame();                              // the page made
  ASSERT_FALSE(assets->hasTexture("a"));
  assets->reloadTextures();
  ASSERT_TRUE(assets->hasTexture("a"));
  const engine::Texture* a = assets->texture("a");
  finish();
  EXPECT_EQ(assets->texture("a"), a);
  ASSERT_TRUE(a->isRegion());
  // Drawn, the picture is its own green.
  engine::Engine e(renderer.get(), nullptr, 64, 64);
  e.setViewport({0, 0, 64, 64});
  e.stage().addChild(std::make_unique<engine::Image>(a));
  e.draw();
  const auto* p = static_cast<const Uint8*>(surface->pixels) + 10 * surface->pitch + 10 * 4;
  EXPECT_EQ(std::tuple(p[0], p[1], p[2]), std::tuple(Uint8(0), Uint8(255), Uint8(0)));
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

namespace {

// A real PNG file whose header is rewritten to claim another size, its checksum mended.
void claimSize(const fs::path& path, std::uint32_t width, std::uint32_t height) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 12; i < 29; ++i) {  // the chunk's type and data
    crc ^= std::uint8_t(bytes[i]);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  put(29, ~crc);
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST_F(Assets, APictureClaimingMoreThanTheLargestSideIsRefusedBeforeItIsDecoded) {
  fs::create_directories(dir / "huge");
  for (auto [name, w, h] :
       {std::tuple<const char*, std::uint32_t, std::uint32_t>{"wide", 60000, 60000},
        {"tall", 16, 8193},
        {"largest", 8192, 16}}) {
    writePng(dir / "huge" / (std::string(name) + ".png"), 16, 16);
    claimSize(dir / "huge" / (std::string(name) + ".png"), w, h);
  }
  engine::AssetManager assets(renderer.get(), nullptr);
  assets.enqueue(dir / "huge");
  assets.loadQueueNow();
  for (const char* name : {"wide", "tall"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(assets.hasTexture(name));
    EXPECT_TRUE(loggedAbout((dir / "huge" / (std::string(name) + ".png")).string() + ": "));
  }
  EXPECT_TRUE(loggedAbout("60000x60000 pixels, larger than the limit of 8192 a side"));
  // At the limit the picture is decoded: this one holds too few rows for its claim.
  EXPECT_TRUE(loggedAbout((dir / "huge" / "largest.png").string() + ": cannot be decoded"));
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

namespace {

// A picture of one colour per quarter, saved at its point size.
void writeQuarters(const fs::path& path, int side, const Uint32 (&argb)[4]) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
      SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  const int h = side / 2;
  SDL_Rect quarters[4] = {{0, 0, h, h}, {h, 0, h, h}, {0, h, h, h}, {h, h, h, h}};
  for (int i = 0; i < 4; ++i) SDL_FillRect(s.get(), &quarters[i], argb[i]);
  IMG_SavePNG(s.get(), path.string().c_str());
}

}  // namespace

TEST_F(Assets, PicturesOfDifferentFilesShareAPageAndDrawInOneCallWithoutBleeding) {
  fs::create_directories(dir / "packed");
  writeQuarters(dir / "packed" / "red@1x.png", 16,
                {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
  writeQuarters(dir / "packed" / "blue@1x.png", 16,
                {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF});
  // A floor tile whose edges differ from each other: repeated, each edge must meet its opposite.
  writeQuarters(dir / "packed" / "tile@1x.png", 16,
                {0xFF00FF00, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF});

  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> target{
      SDL_CreateRGBSurfaceWithFormat(0, 128, 64, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> canvas{
      SDL_CreateSoftwareRenderer(target.get()), SDL_DestroyRenderer};
  auto rgb = [&](int x, int y) {
    auto* p = static_cast<Uint8*>(target->pixels) + y * target->pitch + x * 4;
    return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
  };

  engine::AssetManager assets(canvas.get(), nullptr);
  assets.enqueue(dir / "packed");
  assets.loadQueueNow();
  const engine::Texture* red = assets.texture("red");
  const engine::Texture* blue = assets.texture("blue");
  const engine::Texture* tile = assets.texture("tile");
  ASSERT_TRUE(red->isRegion());
  EXPECT_EQ(red->sdl(), blue->sdl());
  EXPECT_EQ(red->sdl(), tile->sdl());
  EXPECT_FLOAT_EQ(red->width(), 16);

  engine::Engine e(canvas.get(), nullptr, 128, 64);
  e.setViewport({0, 0, 128, 64});
  e.stage().addChild(std::make_unique<engine::TiledImage>(tile, 64, 64));  // four tiles, opaque
  auto* r = e.stage().addChild(std::make_unique<engine::Image>(red));
  r->setPosition(72, 8);
  auto* quad =
      e.stage().addChild(std::make_unique<engine::Quad>(8, 8, 0x808080));  // solid, same batch
  quad->setPosition(92, 12);
  auto* b = e.stage().addChild(std::make_unique<engine::Image>(blue));
  b->setPosition(104, 8);
  auto* big = e.stage().addChild(std::make_unique<engine::Image>(blue));  // scaled up: filtered
  big->setPosition(72, 32);
  big->setScaleX(3);
  big->setScaleY(1.5f);
  big->setBlendMode(engine::BlendMode::Normal);
  EXPECT_EQ(e.draw(), 2);  // the floor without blending, then everything else
  EXPECT_EQ(e.painter().quads(), 16 + 4);

  for (int y = 8; y < 24; ++y) {
    EXPECT_EQ(rgb(72, y), 0xFF0000u);
    EXPECT_EQ(rgb(87, y), 0xFF0000u);
    EXPECT_EQ(rgb(104, y), 0x0000FFu);
    EXPECT_EQ(rgb(119, y), 0x0000FFu);
  }
  EXPECT_EQ(rgb(95, 15), 0x808080u);
  EXPECT_EQ(rgb(71, 15), 0x000000u);  // nothing drawn around the pictures
  EXPECT_EQ(rgb(88, 15), 0x000000u);
  // The scaled picture's border rows and columns are its own blue, never a neighbour's colour.
  for (int x = 72; x < 120; ++x) {
    EXPECT_EQ(rgb(x, 32), 0x0000FFu) << x;
    EXPECT_EQ(rgb(x, 55), 0x0000FFu) << x;
  }
  // Each tile's quarters, up to the seams between tiles.
  for (int t : {0, 16, 32, 48}) {
    EXPECT_EQ(rgb(t, 0), 0x00FF00u) << t;
    EXPECT_EQ(rgb(t + 15, 0), 0xFFFF00u) << t;
    EXPECT_EQ(rgb(t, 15), 0x00FFFFu) << t;
    EXPECT_EQ(rgb(t + 15, 31), 0xFF00FFu) << t;
    EXPECT_EQ(rgb(t, 16), 0x00FF00u) << t;
  }

  // Around the tile on its page lie copies of its edge pixels, which linear filtering reads.
  int pageW = 0, pageH = 0;
  SDL_QueryTexture(tile->sdl(), nullptr, nullptr, &pageW, &pageH);
  const engine::Rect& at = tile->region();
  SDL_Rect cell{int(at.x * pageW + 0.5f) - 2, int(at.y * pageH + 0.5f) - 2, 20, 20};
  SDL_Rect copy{0, 0, 20, 20};
  SDL_SetRenderDrawColor(canvas.get(), 0, 0, 0, 255);
  SDL_RenderClear(canvas.get());
  SDL_SetTextureBlendMode(tile->sdl(), SDL_BLENDMODE_NONE);
  SDL_RenderCopy(canvas.get(), tile->sdl(), &cell, &copy);
  EXPECT_EQ(rgb(0, 0), 0x00FF00u);
  EXPECT_EQ(rgb(19, 0), 0xFFFF00u);
  EXPECT_EQ(rgb(0, 19), 0x00FFFFu);
  EXPECT_EQ(rgb(19, 19), 0xFF00FFu);
  EXPECT_EQ(rgb(10, 0), 0xFFFF00u);
  EXPECT_EQ(rgb(19, 5), 0xFFFF00u);
}

// A picture saved at half its point size ("@0.5x", the browser's smaller gradients) keeps the
// size in points its full picture has.
TEST_F(Assets, APictureAtHalfItsPointSizeIsServedAtItsPointSize) {
  writePng(dir / "objects" / "gradiant-small@0.5x.png", 480, 270);
  engine::AssetManager assets(renderer.get(), nullptr);
  assets.enqueue(dir / "objects");
  assets.loadQueueNow();
  ASSERT_TRUE(assets.hasTexture("gradiant-small"));
  EXPECT_FLOAT_EQ(assets.texture("gradiant-small")->width(), 960);
  EXPECT_FLOAT_EQ(assets.texture("gradiant-small")->height(), 540);
}

// In a browser the music comes after the first frame: a music asked for before it came plays
// when it is loaded, on the channel first handed out, unless that channel was stopped or
// another music was asked for meanwhile; neither the music nor an effect still to come is
// reported missing.
TEST_F(Assets, AMusicAskedForBeforeItCamePlaysWhenItIsLoadedUnlessStoppedOrReplaced) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Case {
    const char* name;
    bool stopFirst, otherMusicAfter, plays;
  };
  const Case cases[] = {{"asked, then loaded", false, false, true},
                        {"stopped before it came", true, false, false},
                        {"replaced by a music that is there", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Audio audio;
    ASSERT_TRUE(audio.open());
    fs::create_directories(dir / "musics");
    fs::create_directories(dir / "here");
    fs::copy_file(fs::path(OMBRISK_SOURCE_DIR) / "assets/musics/loop2.ogg",
                  dir / "musics" / "loop2.ogg", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(OMBRISK_SOURCE_DIR) / "assets/musics/loop1.ogg",
                  dir / "here" / "loop1.ogg", fs::copy_options::overwrite_existing);
    engine::AssetManager assets(renderer.get(), &audio);
    assets.enqueue(dir / "here");
    assets.loadQueueNow();
    assets.expectSounds({"loop2.ogg", "bomb.wav"});
    logged.clear();

    platform::SoundChannel late = assets.playSound("loop2", 1000000, 1);
    EXPECT_TRUE(late.valid());
    EXPECT_FALSE(assets.musicPlaying());
    EXPECT_FALSE(assets.playSound("bomb").valid());
    if (c.stopFirst) assets.stop(late);
    platform::SoundChannel other;
    if (c.otherMusicAfter) other = assets.playSound("loop1", 1000000, 1);

    assets.enqueue(dir / "musics");
    assets.loadQueueNow();
    EXPECT_EQ(audio.isPlaying(late), c.plays);
    EXPECT_EQ(assets.musicPlaying(), c.plays || c.otherMusicAfter);
    if (c.otherMusicAfter) {
      EXPECT_TRUE(audio.isPlaying(other));
    }
    EXPECT_FALSE(loggedAbout("missing sound"));
    assets.stop(late);
    EXPECT_FALSE(audio.isPlaying(late));
  }
}

// A picture still to come is served at once, clear and at its size, and the same object shows
// the picture once it is loaded; a name nobody announced is still the placeholder.
TEST_F(Assets, APictureStillToComeIsClearAtItsSizeAndTakesItsPictureInPlace) {
  engine::AssetManager assets(renderer.get(), nullptr);
  assets.expectPictures({{"staty", 59, 59}});
  EXPECT_TRUE(assets.hasTexture("staty"));
  const engine::Texture* early = assets.texture("staty");
  EXPECT_FLOAT_EQ(early->width(), 59);
  EXPECT_FLOAT_EQ(early->height(), 59);
  EXPECT_FALSE(loggedAbout("missing texture"));
  assets.enqueue(dir / "objects");
  assets.loadQueueNow();
  EXPECT_EQ(assets.texture("staty"), early);
  EXPECT_EQ(early->pixelWidth(), 118);
  EXPECT_FALSE(assets.hasTexture("followy"));
}
