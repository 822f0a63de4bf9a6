# The layers are libraries that see only downward: platform <- engine <- ui <- game. Each one's
# include root, in the build tree, holds nothing but links to its own source folders, so
# `#include "engine/Sprite.hpp"` reads the same as ever while an include of a layer above (say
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
