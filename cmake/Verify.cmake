# The replay checker and the math fingerprint: the world, the replay format and zlib, nothing of
# the engine, so that the same sources build with any toolchain the game ships on.
#
#   ombrisk-verify FILE...   replays recordings through the world alone (tools/verify)
#   ombrisk-math-check       prints the fingerprint of the world's math (tools/math-check)
#
# Part of the desktop build; on its own (-DOMBRISK_VERIFY_ONLY=ON) it needs only a C++ compiler
# and zlib, found by find_package or, for a cross build, under -DOMBRISK_ZLIB_PREFIX (include/,
# lib/libz.a). scripts/cross-check.sh builds it natively, for wasm under node and for ARM64.
if(NOT TARGET ombrisk_world)
  include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
  file(GLOB_RECURSE world CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/world/*.cpp)
  ombrisk_layer(ombrisk_world ${world})
  ombrisk_exact_arithmetic(ombrisk_world)
endif()

if(OMBRISK_ZLIB_PREFIX)
  add_library(ombrisk_zlib INTERFACE)
  target_include_directories(ombrisk_zlib INTERFACE ${OMBRISK_ZLIB_PREFIX}/include)
  target_link_libraries(ombrisk_zlib INTERFACE ${OMBRISK_ZLIB_PREFIX}/lib/libz.a)
else()
  find_package(ZLIB REQUIRED)
  add_library(ombrisk_zlib INTERFACE)
  target_link_libraries(ombrisk_zlib INTERFACE ZLIB::ZLIB)
endif()

# The recording's file form alone, out of the game's layer.
add_library(ombrisk_replay_format STATIC ${CMAKE_SOURCE_DIR}/src/game/replay/Recording.cpp
                                         ${CMAKE_SOURCE_DIR}/src/game/replay/FrameList.cpp)
target_include_directories(ombrisk_replay_format PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(ombrisk_replay_format PRIVATE OMBRISK_VERSION="${PROJECT_VERSION}")
target_link_libraries(ombrisk_replay_format PUBLIC ombrisk_zlib)

add_executable(ombrisk-verify ${CMAKE_SOURCE_DIR}/tools/verify/main.cpp
                              ${CMAKE_SOURCE_DIR}/tools/verify/Replay.cpp)
target_link_libraries(ombrisk-verify PRIVATE ombrisk_world ombrisk_replay_format)
add_executable(ombrisk-math-check ${CMAKE_SOURCE_DIR}/tools/math-check/main.cpp)
target_include_directories(ombrisk-math-check PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(ombrisk-math-check PRIVATE ombrisk_world)

if(EMSCRIPTEN)
  # Under node, reading the recordings from the real file system; the wasm inside the script,
  # so that no fetch is needed to start it.
  foreach(program ombrisk-verify ombrisk-math-check)
    set_target_properties(${program} PROPERTIES SUFFIX ".js")
    target_link_options(${program} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                        -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
  endforeach()
  # The same checker for a browser's page: OmbriskVerify() makes one, whose FS takes the files
  # and whose callMain([names]) replays them, printing through its print().
  add_executable(ombrisk-verify-web ${CMAKE_SOURCE_DIR}/tools/verify/main.cpp
                                    ${CMAKE_SOURCE_DIR}/tools/verify/Replay.cpp)
  target_link_libraries(ombrisk-verify-web PRIVATE ombrisk_world ombrisk_replay_format)
  set_target_properties(ombrisk-verify-web PROPERTIES SUFFIX ".js")
  target_link_options(ombrisk-verify-web PRIVATE -sENVIRONMENT=web -sMODULARIZE=1
                      -sEXPORT_NAME=OmbriskVerify -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1
                      -sEXPORTED_RUNTIME_METHODS=FS,callMain -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1)
elseif(CMAKE_CROSSCOMPILING)
  # One file that runs under qemu-user without the target's libraries installed.
  target_link_options(ombrisk-verify PRIVATE -static)
  target_link_options(ombrisk-math-check PRIVATE -static)
endif()
