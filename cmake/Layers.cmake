# The layers are libraries, one per folder of src/, that see only downward:
#
#   platform <- engine <- ui <- game        world <- arena <- game        world <- server
#
# Every layer includes by its folder's name from src/ ("engine/Sprite.hpp"). Which layer may include
# which is written once, in cmake/CheckLayers.cmake, and checked before anything compiles: an include
# of a layer above, an include that climbs with "..", or an SDL header outside the platform and the
# engine fails the build with the file and the line.

set(OMBRISK_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)

# ombrisk_layer(TARGET SOURCES...): a static library of one layer, including from src/ and built after
# the layer check has passed.
function(ombrisk_layer target)
  if(NOT TARGET ombrisk_layer_check)
    add_custom_target(ombrisk_layer_check ALL
                      COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P ${OMBRISK_LAYER_CHECK}
                      COMMENT "Checking that every include points down the layers" VERBATIM)
  endif()
  set(sources ${ARGN})
  if(NOT sources)
    # A layer with no source yet still links (its folder fills as the game grows).
    file(WRITE ${CMAKE_BINARY_DIR}/empty-${target}.cpp "")
    set(sources ${CMAKE_BINARY_DIR}/empty-${target}.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  add_dependencies(${target} ombrisk_layer_check)
endfunction()

# ombrisk_upper_layers(SDL [GAME_LINK...]): the engine, the ui, the world, the arena and the game root,
# built alike on every system from ENGINE_SOURCES, UI_SOURCES and the world, arena and game folders on
# top of the ombrisk_platform each build makes with its own links. SDL is the target of SDL's
# libraries, private to the engine; GAME_LINK are the game root's own libraries.
function(ombrisk_upper_layers sdl)
  ombrisk_layer(ombrisk_engine ${ENGINE_SOURCES})
  target_link_libraries(ombrisk_engine PUBLIC ombrisk_platform PRIVATE ${sdl})

  ombrisk_layer(ombrisk_ui ${UI_SOURCES})
  target_link_libraries(ombrisk_ui PUBLIC ombrisk_engine)

  # The world is plain data and arithmetic: it links nothing and includes only itself and the
  # standard library, so the same game comes out on every platform.
  file(GLOB_RECURSE world CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/world/*.cpp)
  ombrisk_layer(ombrisk_world ${world})

  # The arena: the world's things on the display tree, with their services handed in.
  file(GLOB_RECURSE arena CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/arena/*.cpp)
  ombrisk_layer(ombrisk_arena ${arena})
  target_link_libraries(ombrisk_arena PUBLIC ombrisk_world ombrisk_engine)

  file(GLOB_RECURSE game CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/game/*.cpp)
  ombrisk_layer(ombrisk_game ${game})
  target_link_libraries(ombrisk_game PUBLIC ombrisk_arena ombrisk_ui ${ARGN})
  # The version is set once, by project() in the top CMakeLists.txt.
  target_compile_definitions(ombrisk_game PUBLIC OMBRISK_VERSION="${PROJECT_VERSION}")
endfunction()
