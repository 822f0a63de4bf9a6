# The layers are libraries that see only downward: platform <- engine <- ui and world <- game.
# Each one's include root, in the build tree, holds nothing but links to its own source folders,
# so `#include "engine/Sprite.hpp"` reads the same as ever while an include of a layer above (say
# "zandrel/..." from the engine) finds no such file. A layer reaches the layers below through the
# roots of the libraries it links.
#
#   ombrisk_layer_root(TARGET FOLDER...)   FOLDER relative to src/, e.g. engine or zandrel/ombrisk/core
function(ombrisk_layer_root target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(folder IN LISTS ARGN)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The world (the arena, its modes and everything that lives in it) is a layer of its own between
# the engine and the game root: it gets its services handed in and may include only engine/ and
# platform/, so a screen, the game root or a control is out of its reach.
set(OMBRISK_WORLD_FOLDERS zandrel/ombrisk/core zandrel/ombrisk/enemies zandrel/ombrisk/objects
                          zandrel/ombrisk/players zandrel/ombrisk/modes)

# ombrisk_world_layer(GAME_SOURCES_VAR [LINK...]): the library ombrisk_world from those folders,
# its sources taken out of the list named; LINK are its own links besides the engine's.
function(ombrisk_world_layer game_sources)
  set(world)
  foreach(folder IN LISTS OMBRISK_WORLD_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND world ${found})
  endforeach()
  set(rest ${${game_sources}})
  list(REMOVE_ITEM rest ${world})
  set(${game_sources} ${rest} PARENT_SCOPE)
  add_library(ombrisk_world STATIC ${world})
  ombrisk_layer_root(ombrisk_world ${OMBRISK_WORLD_FOLDERS})
  target_link_libraries(ombrisk_world PUBLIC ombrisk_engine ${ARGN})
endfunction()

# ombrisk_upper_layers(SDL [GAME_LINK...]): the engine, the ui, the world and the game root, built
# alike on every system from ENGINE_SOURCES, UI_SOURCES and GAME_SOURCES on top of the
# ombrisk_platform each build makes with its own links. SDL is the target of SDL's libraries,
# private to the engine; GAME_LINK are the game root's own libraries.
function(ombrisk_upper_layers sdl)
  add_library(ombrisk_engine STATIC ${ENGINE_SOURCES})
  ombrisk_layer_root(ombrisk_engine engine)
  target_link_libraries(ombrisk_engine PUBLIC ombrisk_platform PRIVATE ${sdl})

  add_library(ombrisk_ui STATIC ${UI_SOURCES})
  ombrisk_layer_root(ombrisk_ui ui)
  target_link_libraries(ombrisk_ui PUBLIC ombrisk_engine)

  set(upper_game_sources ${GAME_SOURCES})
  ombrisk_world_layer(upper_game_sources)

  add_library(ombrisk_game STATIC ${upper_game_sources})
  ombrisk_layer_root(ombrisk_game zandrel)
  target_link_libraries(ombrisk_game PUBLIC ombrisk_world ombrisk_ui ${ARGN})
  # The version is set once, by project() in the top CMakeLists.txt.
  target_compile_definitions(ombrisk_game PUBLIC OMBRISK_VERSION="${PROJECT_VERSION}")
endfunction()
