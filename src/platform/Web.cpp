/*
 * Bridges the C++ side to the page's JavaScript: the EM_JS functions read the browser and the
 * Module.ombrisk... state, and the wrappers below turn their results into C++ types. Text crosses
 * as one newly allocated UTF-8 string, lists as one entry per line, which takeText() copies and
 * frees and lines() splits. The frame times stay in C++, in a ring buffer.
 */
#ifdef __EMSCRIPTEN__

#include "platform/Web.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace platform::web {

namespace {
// Takes ownership of `text`: stringToNewUTF8 allocates on the program's heap, so each result has
// to be freed exactly once.
std::string takeText(char* text) {
  std::string result = text ? text : "";
  std::free(text);
  return result;
}
// An empty list is joined to "" on the JavaScript side; dropping empty lines makes that no entries
// rather than one blank one.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) result.push_back(line);
  return result;
}
}  // namespace

// clang-format off
EM_JS(void, ombriskPersistStorage, (), {
  if (Module.ombriskPersist) Module.ombriskPersist();
});

EM_JS(char*, ombriskBrowserName, (), {
  var ua = navigator.userAgent || "";
  var name = "Browser";
  // Checked in this order: Edge and Opera also call themselves Chrome, and Chrome Safari.
  var browsers = [["Edge", "Edg/"], ["Opera", "OPR/"], ["Firefox", "Firefox/"], ["Chrome", "Chrome/"],
                  ["Chrome", "CriOS/"], ["Safari", "Version/"]];
  for (var i = 0; i < browsers.length; i++) {
    var at = ua.indexOf(browsers[i][1]);
    if (at >= 0) {
      name = browsers[i][0] + " " + parseInt(ua.substr(at + browsers[i][1].length), 10);
      break;
    }
  }
  var systems = [["Android", "Android"], ["iOS", "iPhone"], ["iOS", "iPad"], ["Windows", "Windows"],
                 ["ChromeOS", "CrOS"], ["macOS", "Mac OS X"], ["Linux", "Linux"]];
  var os = "";
  for (var j = 0; j < systems.length; j++) {
    // The order matters here too: Android browsers also say "Linux", and iPhone ones "like Mac OS
    // X", so the narrower names are tried first.
    if (ua.indexOf(systems[j][1]) >= 0) { os = systems[j][0]; break; }
  }
  if (os) name += " (" + os + ")";
  return stringToNewUTF8(name);
});

EM_JS(int, ombriskHasWebGL, (), {
  try {
    var canvas = document.createElement("canvas");
    return (canvas.getContext("webgl2") || canvas.getContext("webgl")) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

// The page's loader (web/loader.js) keeps Module.ombriskPacks and the folders unpacked.
EM_JS(char*, ombriskTakeArrivedFolders, (), {
  var folders = Module.ombriskArrivedFolders || [];
  Module.ombriskArrivedFolders = [];
  return stringToNewUTF8(folders.join("\n"));
});

// One function for two questions: with `progress` 0 it tells whether the pack is unpacked,
// otherwise the share received, as 300 of 1200 bytes gives 0.25. An unknown pack counts as fully
// received but not unpacked, and a size of 0 gives 1 instead of a division by zero.
EM_JS(double, ombriskPackState, (const char* name, int progress), {
  var pack = Module.ombriskPacks && Module.ombriskPacks[UTF8ToString(name)];
  if (!pack) return progress ? 1 : 0;
  if (!progress) return pack.unpacked ? 1 : 0;
  return pack.bytes > 0 ? Math.min(1, pack.received / pack.bytes) : 1;
});

EM_JS(char*, ombriskSoundsToCome, (), {
  var names = [];
  var packs = Module.ombriskPacks || {};
  for (var name in packs) {
    if (!packs[name].unpacked) names = names.concat(packs[name].sounds || []);
  }
  return stringToNewUTF8(names.join("\n"));
});

// Each line is "name width height", which picturesToCome() splits at white space, so a picture's
// name must contain none.
EM_JS(char*, ombriskPicturesToCome, (), {
  var lines = [];
  var packs = Module.ombriskPacks || {};
  for (var name in packs) {
    if (packs[name].unpacked) continue;
    (packs[name].pictures || []).forEach(function (p) { lines.push(p[0] + " " + p[1] + " " + p[2]); });
  }
  return stringToNewUTF8(lines.join("\n"));
});

EM_JS(char*, ombriskBrowserVendor, (), {
  return stringToNewUTF8(navigator.vendor || "unknown");
});
// clang-format on

void persistStorage() {
  ombriskPersistStorage();
}

namespace {
constexpr int frameSamples = 120;
double frameMs[frameSamples] = {};
int framesNoted = 0;
}  // namespace

void noteFrameMs(double ms) {
  // The counter runs on past the array: the 121st frame has index 120 and overwrites slot 0, the
  // oldest.
  frameMs[framesNoted++ % frameSamples] = ms;
}

double meanFrameMs() {
  // Until 120 frames are noted only the filled slots count, so the zeros in the others do not pull
  // the mean down.
  int n = std::min(framesNoted, frameSamples);
  if (n == 0) return 0;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += frameMs[i];
  return sum / n;
}
std::string browserName() {
  return takeText(ombriskBrowserName());
}
std::vector<std::string> takeArrivedFolders() {
  // The JavaScript side swaps in an empty list as it hands this one over, so a folder is delivered
  // once and the caller must not drop the result.
  return lines(takeText(ombriskTakeArrivedFolders()));
}
bool packArrived(const std::string& pack) {
  return ombriskPackState(pack.c_str(), 0) != 0;
}
double packProgress(const std::string& pack) {
  return ombriskPackState(pack.c_str(), 1);
}
std::vector<std::string> soundsToCome() {
  return lines(takeText(ombriskSoundsToCome()));
}
std::vector<PictureToCome> picturesToCome() {
  std::vector<PictureToCome> pictures;
  for (const std::string& line : lines(takeText(ombriskPicturesToCome()))) {
    std::istringstream in(line);
    PictureToCome picture;
    if (in >> picture.name >> picture.width >> picture.height) pictures.push_back(picture);
  }
  return pictures;
}
bool hasWebGL() {
  return ombriskHasWebGL() != 0;
}
std::string browserVendor() {
  return takeText(ombriskBrowserVendor());
}

}  // namespace platform::web

#endif  // __EMSCRIPTEN__
