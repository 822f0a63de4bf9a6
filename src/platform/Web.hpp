#pragma once

#include <string>

// What only a browser has. Declared everywhere, defined only in the web build.
namespace platform::web {

// Copies the storage folder to the page's IndexedDB in the background; called after every write,
// so the record survives a reload. Writes that arrive while a copy runs are taken by the next one.
void persistStorage();
// The browser and its version, with the system it runs on: "Chrome 120 (Android)".
std::string browserName();
// The browser's maker as it states it ("Google Inc."), or "unknown".
std::string browserVendor();

// The time the game's frames took, in milliseconds: noted by the frame loop, read as the mean of
// the last 120 frames.
void noteFrameMs(double ms);
double meanFrameMs();

}  // namespace platform::web
