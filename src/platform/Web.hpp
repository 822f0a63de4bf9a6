#pragma once

#include <string>
#include <vector>

// What only a browser has. Declared everywhere, defined only in the web build.
namespace platform::web {

// Copies the storage folder to the page's IndexedDB in the background; called after every write,
// so the record survives a reload. Writes that arrive while a copy runs are taken by the next one.
void persistStorage();
// The browser and its version, with the system it runs on: "Chrome 120 (Android)".
std::string browserName();
// The browser's maker as it states it ("Google Inc."), or "unknown".
std::string browserVendor();

// Whether the page can draw with WebGL (a canvas gives a WebGL context).
bool hasWebGL();

// The game's pictures and sounds come in packs that the page fetches itself: the first ("menu")
// before the program starts, the others ("play", "music", "intro") after, in the background.
// The folders of the packs unpacked since the last call (absolute paths), to be loaded.
std::vector<std::string> takeArrivedFolders();
// Whether the pack so named has come and is unpacked (false for a name the page does not know).
bool packArrived(const std::string& pack);
// The share of the pack's bytes that have come, 0..1.
double packProgress(const std::string& pack);
// The file names of the sounds the packs still to come bring ("loop2.ogg").
std::vector<std::string> soundsToCome();
// The pictures the packs still to come bring, by name with their size in points.
struct PictureToCome {
  std::string name;
  float width = 0, height = 0;
};
std::vector<PictureToCome> picturesToCome();

// The time the game's frames took, in milliseconds: noted by the frame loop, read as the mean of
// the last 120 frames.
void noteFrameMs(double ms);
double meanFrameMs();

}  // namespace platform::web
