// A clip of numbered frames beside its description: what a bad description says, and which
// frame is drawn where.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FrameClip.hpp"
#include "engine/Painter.hpp"
#include "support/Canvas.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, so the file is complete before a clip opens it. A failed write is not reported here.
void write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Writes a 4 x 4 picture of one colour, given as 0xAARRGGBB. The ASSERT leaves only this helper
// when saving fails; the calling test goes on.
void writeFrame(const fs::path& file, unsigned argb) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
      SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  SDL_FillRect(s.get(), nullptr, argb);
  ASSERT_EQ(IMG_SavePNG(s.get(), file.c_str()), 0) << file;
}

TEST(FrameClip, ABadDescriptionMakesAClipThatDrawsNothingAndSaysWhereAndWhy) {
  TempDir dir;
  const fs::path clip = dir.path() / "intro.json";
  fs::create_directories(dir.path() / "intro");
  writeFrame(dir.path() / "intro" / "0000.png", 0xFFFF0000);
  // Held without its braces so that a case can add members to it.
  const std::string good = R"("frames": 1, "frameWidth": 4, "frameHeight": 4)";
  struct Case {
    const char* what;
    std::string text;  // "": no file at all
    std::string says;  // a piece of the error, besides the file's name
  };
  // Each text has one defect. The padding alone is as long as the limit, so the otherwise valid
  // description around it must exceed it. The last count is 2^64 - 1, which would become -1 if it
  // were simply narrowed to an int.
  const Case cases[] = {
      {"no file", "", "cannot be read"},
      {"not JSON", "frames: 1", "not a clip description"},
      {"a list, not an object", "[1, 4, 4]", "not a JSON object"},
      {"larger than a description may be",
       "{" + good + ", \"pad\": \"" + std::string(engine::FrameClip::maxDescriptionBytes, 'x') +
           "\"}",
       "larger than the limit"},
      {"no frame count", R"({"frameWidth": 4, "frameHeight": 4})", "\"frames\""},
      {"a count in words", R"({"frames": "one", "frameWidth": 4, "frameHeight": 4})", "\"frames\""},
      {"no frames", R"({"frames": 0, "frameWidth": 4, "frameHeight": 4})", "\"frames\""},
      {"a fractional width", R"({"frames": 1, "frameWidth": 4.5, "frameHeight": 4})",
       "\"frameWidth\""},
      {"a negative height", R"({"frames": 1, "frameWidth": 4, "frameHeight": -4})",
       "\"frameHeight\""},
      {"a height larger than any picture", R"({"frames": 1, "frameWidth": 4, "frameHeight": 8193})",
       "\"frameHeight\""},
      {"a count beyond 64 bits", R"({"frames": 18446744073709551615, "frameWidth": 4,
         "frameHeight": 4})",
       "\"frames\""},
  };
  Canvas canvas(8, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the "no file" case could read a description left by an earlier one; removing a
    // file that isn't there is no error.
    fs::remove(clip);
    if (!c.text.empty()) write(clip, c.text);
    engine::FrameClip frames(canvas.renderer.get(), clip);
    EXPECT_FALSE(frames.valid());
    EXPECT_EQ(frames.frames(), 0);
    EXPECT_NE(frames.error().find(clip.string()), std::string::npos) << frames.error();
    EXPECT_NE(frames.error().find(c.says), std::string::npos) << frames.error();
    // Picture 0000.png does exist, so a clip that ignored its bad description could load it and
    // add a quad.
    frames.showFrame(0);
    engine::Painter painter(canvas.renderer.get());
    painter.begin({});
    frames.draw(painter, {0, 0, 8, 8}, 1);
    EXPECT_EQ(painter.quads(), 0);
    painter.end();
  }
  // The same folder with a sound description plays.
  write(clip, "{" + good + "}");
  // Same path and same picture as in the cases above, so the description alone made those clips
  // invalid.
  engine::FrameClip frames(canvas.renderer.get(), clip);
  EXPECT_TRUE(frames.valid()) << frames.error();
  EXPECT_EQ(frames.error(), "");
}

TEST(FrameClip, DrawsTheFrameShownLastStretchedOverItsRectangleAndKeepsItWhenANextOneIsBad) {
  TempDir dir;
  const fs::path clip = dir.path() / "logo.json";
  fs::create_directories(dir.path() / "logo");
  // Four frames are promised but only two can be read, and the clip must still count as valid.
  write(clip, R"({"frames": 4, "frameWidth": 4, "frameHeight": 4, "fps": 30})");
  writeFrame(dir.path() / "logo" / "0000.png", 0xFFFF0000);
  writeFrame(dir.path() / "logo" / "0001.png", 0xFF0000FF);
  write(dir.path() / "logo" / "0002.png", "not a picture");
  // 0003.png is missing.

  Canvas canvas(40, 30);
  engine::FrameClip frames(canvas.renderer.get(), clip);
  ASSERT_TRUE(frames.valid()) << frames.error();
  EXPECT_EQ(frames.frames(), 4);
  EXPECT_EQ(frames.naturalWidth(), 4);
  EXPECT_EQ(frames.naturalHeight(), 4);

  // What the canvas shows inside and just outside the rectangle (10, 5) to (30, 15).
  auto drawn = [&] {
    engine::Painter painter(canvas.renderer.get());
    painter.begin({});
    // Wipes what the previous step drew, so a colour found afterwards comes from this draw.
    painter.clear(0x000000);
    frames.draw(painter, {10, 5, 20, 10}, 1);
    painter.end();
    // The first two points lie near opposite corners: a 4 x 4 frame drawn unstretched would end
    // before x = 14 and leave (28, 13) black. The others lie left, right and below.
    return std::vector<unsigned>{canvas.rgb(11, 6), canvas.rgb(28, 13), canvas.rgb(9, 10),
                                 canvas.rgb(31, 10), canvas.rgb(20, 16)};
  };
  const unsigned k = 0x000000;
  EXPECT_EQ(drawn(), (std::vector<unsigned>{k, k, k, k, k})) << "no frame shown yet";
  struct Step {
    int frame;
    unsigned shows;
  };
  // Frames 2 and 3 cannot be loaded, so the blue of frame 1 stays. Going back to 0 shows that a
  // failed frame doesn't stop a good one from replacing the picture.
  for (const Step& step : {Step{0, 0xFF0000u}, Step{1, 0x0000FFu}, Step{2, 0x0000FFu},
                           Step{3, 0x0000FFu}, Step{0, 0xFF0000u}}) {
    SCOPED_TRACE(step.frame);
    frames.showFrame(step.frame);
    // The number follows the request, not the picture: after step 2 it is 2 while frame 1 is still
    // drawn.
    EXPECT_EQ(frames.currentFrame(), step.frame);
    EXPECT_EQ(drawn(), (std::vector<unsigned>{step.shows, step.shows, k, k, k}));
  }
}

}  // namespace
