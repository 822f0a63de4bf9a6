# The phone build, run by Gradle (android/app/build.gradle) with the NDK's toolchain. The game is
# libmain.so, which SDL's Java side loads and starts; SDL2 and its satellite libraries are built
# from pinned release sources on the codecs they carry themselves, so the NDK is all it needs.
#
# Each source is downloaded once into the build folder and checked against its hash. To build from
# a source folder of your own instead, pass -DFETCHCONTENT_SOURCE_DIR_<NAME>=/path (NAME one of
# SDL2, SDL2_IMAGE, SDL2_MIXER, SDL2_TTF, NLOHMANN_JSON, PUGIXML); Gradle does so for SDL2, whose
# Java classes it compiles into the app from the same folder.

include(FetchContent)
# The options set below hold even in projects that ask for an older CMake (SDL asks for 3.0).
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)

set(OMBRISK_SDL2_VERSION 2.26.5)
set(OMBRISK_SDL2_IMAGE_VERSION 2.6.3)
set(OMBRISK_SDL2_MIXER_VERSION 2.6.2)
set(OMBRISK_SDL2_TTF_VERSION 2.20.1)

FetchContent_Declare(SDL2
  URL https://github.com/libsdl-org/SDL/releases/download/release-${OMBRISK_SDL2_VERSION}/SDL2-${OMBRISK_SDL2_VERSION}.tar.gz
  URL_HASH SHA256=ad8fea3da1be64c83c45b1d363a6b4ba8fd60f5bde3b23ec73855709ec5eabf7)
FetchContent_Declare(SDL2_image
  URL https://github.com/libsdl-org/SDL_image/releases/download/release-${OMBRISK_SDL2_IMAGE_VERSION}/SDL2_image-${OMBRISK_SDL2_IMAGE_VERSION}.tar.gz
  URL_HASH SHA256=931c9be5bf1d7c8fae9b7dc157828b7eee874e23c7f24b44ba7eff6b4836312c)
FetchContent_Declare(SDL2_mixer
  URL https://github.com/libsdl-org/SDL_mixer/releases/download/release-${OMBRISK_SDL2_MIXER_VERSION}/SDL2_mixer-${OMBRISK_SDL2_MIXER_VERSION}.tar.gz
  URL_HASH SHA256=8cdea810366decba3c33d32b8071bccd1c309b2499a54946d92b48e6922aa371)
# FreeType comes as a submodule of the release tag, which pins its commit.
FetchContent_Declare(SDL2_ttf
  GIT_REPOSITORY https://github.com/libsdl-org/SDL_ttf.git
  GIT_TAG release-${OMBRISK_SDL2_TTF_VERSION}
  GIT_SHALLOW TRUE
  GIT_SUBMODULES external/freetype)
FetchContent_Declare(nlohmann_json
  URL https://github.com/nlohmann/json/releases/download/v3.11.2/json.tar.xz
  URL_HASH SHA256=8c4b26bf4b422252e13f332bc5e388ec0ab5c3443d24399acb675e68278d341f)
FetchContent_Declare(pugixml
  URL https://github.com/zeux/pugixml/releases/download/v1.13/pugixml-1.13.tar.gz
  URL_HASH SHA256=40c0b3914ec131485640fa57e55bf1136446026b41db91c1bef678186a12abbe)

# SDL and its satellites as shared libraries, as SDL's Java side loads them by name.
set(BUILD_SHARED_LIBS ON)
set(SDL_SHARED ON)
set(SDL_STATIC OFF)
set(SDL_TEST OFF)

# Only what the game reads: PNG pictures through SDL_image's own stb decoder, WAV sounds and Ogg
# Vorbis music through SDL_mixer's stb_vorbis, TrueType fonts through the vendored FreeType.
set(SDL2IMAGE_VENDORED OFF)
set(SDL2IMAGE_BACKEND_STB ON)
set(SDL2IMAGE_DEPS_SHARED OFF)
set(SDL2IMAGE_SAMPLES OFF)
set(SDL2IMAGE_INSTALL OFF)
foreach(format AVIF JPG JXL TIF WEBP SVG XCF LBM PCX PNM QOI TGA XPM XV GIF)
  set(SDL2IMAGE_${format} OFF)
endforeach()

set(SDL2MIXER_VENDORED ON)
set(SDL2MIXER_DEPS_SHARED OFF)
set(SDL2MIXER_SAMPLES OFF)
set(SDL2MIXER_INSTALL OFF)
set(SDL2MIXER_CMD OFF)
set(SDL2MIXER_VORBIS STB)
foreach(codec FLAC MOD MP3 MIDI OPUS)
  set(SDL2MIXER_${codec} OFF)
endforeach()

set(SDL2TTF_VENDORED ON)
set(SDL2TTF_HARFBUZZ OFF)
set(SDL2TTF_SAMPLES OFF)
set(SDL2TTF_INSTALL OFF)

FetchContent_MakeAvailable(SDL2)
FetchContent_MakeAvailable(SDL2_image SDL2_mixer SDL2_ttf)

# The rest links into libmain.so.
set(BUILD_SHARED_LIBS OFF)
set(JSON_BuildTests OFF)
set(JSON_Install OFF)
FetchContent_MakeAvailable(nlohmann_json pugixml)
# Some pugixml releases name their target only "pugixml" (or "pugixml-static").
if(NOT TARGET pugixml::pugixml)
  if(TARGET pugixml-static)
    add_library(pugixml::pugixml ALIAS pugixml-static)
  else()
    add_library(pugixml::pugixml ALIAS pugixml)
  endif()
endif()

# The same layers as on the desktop, without libcurl: HTTP goes through the platform's own client.
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/HttpClient\\.cpp$|Web[^/]*\\.cpp$")
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/*.cpp)
file(GLOB_RECURSE UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/ui/*.cpp)

# Each layer includes only its own folder and the layers below (cmake/Layers.cmake), SDL only
# where it draws and plays.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
add_library(ombrisk_sdl INTERFACE)
target_link_libraries(ombrisk_sdl INTERFACE SDL2::SDL2 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer
                                            SDL2_ttf::SDL2_ttf)
ombrisk_layer(ombrisk_platform ${PLATFORM_SOURCES})
target_link_libraries(ombrisk_platform PUBLIC nlohmann_json::nlohmann_json PRIVATE ombrisk_sdl log)
target_compile_definitions(ombrisk_platform PUBLIC OMBRISK_ANDROID)

ombrisk_upper_layers(ombrisk_sdl pugixml::pugixml nlohmann_json::nlohmann_json z)

# SDL's Java side loads libmain.so and calls its SDL_main, which SDL.h makes of main().
add_library(main SHARED ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(main PRIVATE ombrisk_game ombrisk_sdl)
