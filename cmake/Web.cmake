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

add_executable(ombrisk src/main.cpp)
target_link_libraries(ombrisk PRIVATE ombrisk_game ombrisk_sdl)
set_target_properties(ombrisk PROPERTIES SUFFIX ".html")
set(web_dir ${CMAKE_SOURCE_DIR}/web)
# Only what the game loads goes into the packed data (no licence texts, no sources of pictures).
target_link_options(ombrisk PRIVATE ${web_flags}
  -sUSE_SDL=0 -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_ombrisk_state,_ombrisk_crowd,_ombrisk_http_probe,_ombrisk_http_results
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToNewUTF8,ccall,addRunDependency,removeRunDependency
  --js-library ${web_dir}/library.js -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=ombrisk_sdl_audio_needs
  -sMINIFY_HTML=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
  --shell-file ${web_dir}/shell.html --pre-js ${web_dir}/pre.js
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets --exclude-file "*.txt"
  -lGL)
set_property(TARGET ombrisk APPEND PROPERTY LINK_DEPENDS ${web_dir}/shell.html ${web_dir}/pre.js ${web_dir}/library.js)
