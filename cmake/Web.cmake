# The WebAssembly build (scripts/build-web.sh): the same layers as the desktop, against SDL2 and
# its satellites built for the web and installed under OMBRISK_WEB_PREFIX, with HTTP on the
# browser's fetch instead of libcurl. It ends in build-web/: ombrisk.html, .js, .wasm and .data.
if(NOT OMBRISK_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs -DOMBRISK_WEB_PREFIX (scripts/build-web.sh sets it)")
endif()
set(prefix ${OMBRISK_WEB_PREFIX})

# SDL apart from the rest, so that it stays inside the layers that draw and play with it.
add_library(ombrisk_sdl INTERFACE)
target_include_directories(ombrisk_sdl INTERFACE ${prefix}/include/SDL2)
target_link_libraries(ombrisk_sdl INTERFACE
  ${prefix}/lib/libSDL2_ttf.a ${prefix}/lib/libfreetype.a ${prefix}/lib/libSDL2_mixer.a
  ${prefix}/lib/libSDL2_image.a ${prefix}/lib/libSDL2.a)
add_library(ombrisk_web_deps INTERFACE)
target_include_directories(ombrisk_web_deps INTERFACE ${prefix}/include)
target_link_libraries(ombrisk_web_deps INTERFACE ${prefix}/lib/libpugixml.a)
# zlib for the recordings, built from Debian's source by scripts/build-zlib.sh.
if(NOT OMBRISK_ZLIB_PREFIX)
  message(FATAL_ERROR "the web build needs -DOMBRISK_ZLIB_PREFIX (scripts/build-web.sh sets it)")
endif()
target_include_directories(ombrisk_web_deps INTERFACE ${OMBRISK_ZLIB_PREFIX}/include)
target_link_libraries(ombrisk_web_deps INTERFACE ${OMBRISK_ZLIB_PREFIX}/lib/libz.a)

set(web_flags -fexceptions)
add_compile_options(${web_flags})

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/HttpClient(Android)?\\.cpp$")
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
file(GLOB_RECURSE UI_SOURCES CONFIGURE_DEPENDS src/ui/*.cpp)

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
ombrisk_layer(ombrisk_platform ${PLATFORM_SOURCES})
target_link_libraries(ombrisk_platform PUBLIC ombrisk_web_deps PRIVATE ombrisk_sdl)
ombrisk_upper_layers(ombrisk_sdl)

set(web_dir ${CMAKE_SOURCE_DIR}/web)
find_program(OMBRISK_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The assets go in packs the page fetches itself (web/pack.py): only what the game loads, the
# menu's first and the rest after the first frame.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(web_packs ombrisk-packs.json ombrisk-menu.pack ombrisk-more.pack ombrisk-play.pack ombrisk-music.pack ombrisk-intro.pack)
list(TRANSFORM web_packs PREPEND ${CMAKE_BINARY_DIR}/)
add_custom_command(OUTPUT ${web_packs}
  COMMAND ${OMBRISK_WEB_PYTHON} ${web_dir}/pack.py ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}
  DEPENDS ${web_dir}/pack.py ${web_assets}
  COMMENT "Packing the assets for the browser" VERBATIM)
add_custom_target(ombrisk_packs DEPENDS ${web_packs})

set(web_exports _main,_malloc,_free,_ombrisk_state,_ombrisk_play_state,_ombrisk_pause,_ombrisk_back)
set(web_page_files ${web_dir}/shell.html ${web_dir}/pre.js ${web_dir}/recordings.js ${web_dir}/library.js ${web_dir}/loader.js
  ${web_dir}/page.js ${web_dir}/sw.js ${web_dir}/finish.py ${web_dir}/ombrisk.webmanifest)

# ombrisk_web_page(TARGET DIR EXPORTS [SOURCES...]): the game linked into DIR/ombrisk.html, .js and
# .wasm beside the packs, the manifest, the icons and the service worker (web/finish.py).
function(ombrisk_web_page target dir exports)
  add_executable(${target} src/main.cpp ${ARGN})
  target_link_libraries(${target} PRIVATE ombrisk_game ombrisk_sdl)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ombrisk SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${dir})
  target_link_options(${target} PRIVATE ${web_flags}
    -sUSE_SDL=0 -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXPORTED_FUNCTIONS=${exports}
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToNewUTF8,ccall,addRunDependency,removeRunDependency
    --js-library ${web_dir}/library.js -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=ombrisk_sdl_audio_needs
    -sMINIFY_HTML=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
    --shell-file ${web_dir}/shell.html --pre-js ${web_dir}/pre.js "SHELL:--pre-js ${web_dir}/recordings.js" -sFORCE_FILESYSTEM=1
    -lGL)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_page_files} ${web_packs})
  add_dependencies(${target} ombrisk_packs)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${OMBRISK_WEB_PYTHON} ${web_dir}/finish.py ${dir} ${CMAKE_BINARY_DIR} VERBATIM)
endfunction()

# The page players get, and the same page with the hooks only the browser tests use, in test/.
ombrisk_web_page(ombrisk ${CMAKE_BINARY_DIR} ${web_exports})
ombrisk_web_page(ombrisk_web_test ${CMAKE_BINARY_DIR}/test
  ${web_exports},_ombrisk_crowd,_ombrisk_http_probe,_ombrisk_http_results,_ombrisk_draw_as,_ombrisk_world_shaded,_ombrisk_hold_at
  ${CMAKE_SOURCE_DIR}/tests/web/hooks/TestHooks.cpp)
# The test page also plays a recording named in its address (tests/web/hooks/replay.js).
target_link_options(ombrisk_web_test PRIVATE "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tests/web/hooks/replay.js")
set_property(TARGET ombrisk_web_test APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/hooks/replay.js)
