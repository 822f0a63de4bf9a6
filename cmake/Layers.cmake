# The layers are libraries, one per folder of src/, that see only downward:
#
#   platform <- engine <- ui <- game        world <- game        world <- server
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

# ombrisk_exact_arithmetic(TARGET): what decides a game is computed to the same bits by every
# compiler the game is built with (GCC and clang on the desktop, Emscripten, the NDK's clang):
# no a * b + c fused into one rounding where the processor can (ARM64 can, and GCC fuses by
# default), and no fast-math. The options come last on each command line, so they win over any
# global flags; the build checks each of the target's compile commands for them
# (cmake/CheckArithmetic.cmake) before the target compiles.
set(OMBRISK_ARITHMETIC_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckArithmetic.cmake)
function(ombrisk_exact_arithmetic target)
  target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
  get_target_property(sources ${target} SOURCES)
  string(REPLACE ";" "|" sources "${sources}")
  add_custom_target(${target}_arithmetic_check
                    COMMAND ${CMAKE_COMMAND} -DCOMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json
                            -DSOURCES=${sources} -P ${OMBRISK_ARITHMETIC_CHECK}
                    COMMENT "Checking that ${target} compiles without contraction or fast-math"
                    VERBATIM)
  add_dependencies(${target} ${target}_arithmetic_check)
endfunction()

# ombrisk_upper_layers(SDL [GAME_LINK...]): the engine, the ui, the world and the game root, built
# alike on every system from ENGINE_SOURCES, UI_SOURCES and the world and game folders on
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
  ombrisk_exact_arithmetic(ombrisk_world)

  file(GLOB_RECURSE game CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/game/*.cpp)
  ombrisk_layer(ombrisk_game ${game})
  target_link_libraries(ombrisk_game PUBLIC ombrisk_world ombrisk_ui ${ARGN})
  # The version is set once, by project() in the top CMakeLists.txt.
  target_compile_definitions(ombrisk_game PUBLIC OMBRISK_VERSION="${PROJECT_VERSION}")
endfunction()
