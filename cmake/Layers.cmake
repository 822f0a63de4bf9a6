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
