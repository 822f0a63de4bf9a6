#pragma once

// The game's files inside the APK. SDL reads a file packed in the APK by its name but cannot list
// a folder there, and the game reads its assets as ordinary files, so on first start (and after
// every update of the app) the files named in the APK's index, "ombrisk-assets.txt", are copied
// into the app's internal storage, keeping their names. Android build only.
//
// The index is written by the Gradle build: a first line "ombrisk-assets 1", then one line per
// file, "<size in bytes> <sha-256 in hex> <path under assets/>", paths with forward slashes.

#ifndef OMBRISK_ANDROID
#error "AndroidAssets is part of the Android build only"
#endif

#include <filesystem>

namespace platform::android {

// The install directory (the folder holding assets/) unpacked from the APK, or empty (and logged)
// when the index is missing or a file cannot be copied.
std::filesystem::path unpackedInstallDir();

}  // namespace platform::android
