# The score service (src/server): HTTP on cpp-httplib, SQLite or PostgreSQL, verification by
# replay. It links the world and the recording's file form only (cmake/Verify.cmake), and replays
# with the replay checker's own loop (tools/verify/Replay.cpp): nothing of the engine or SDL.
pkg_check_modules(SERVER_DEPS IMPORTED_TARGET cpp-httplib sqlite3 libpqxx)
find_package(OpenSSL)
if(NOT SERVER_DEPS_FOUND OR NOT OPENSSL_FOUND)
  message(STATUS "ombrisk-server is not built: it needs libcpp-httplib-dev, libsqlite3-dev, "
                 "libpqxx-dev and libssl-dev (scripts/install-deps.sh)")
  return()
endif()

file(GLOB SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/server/*.cpp)
list(REMOVE_ITEM SERVER_SOURCES ${CMAKE_SOURCE_DIR}/src/server/main.cpp)
ombrisk_layer(ombrisk_server ${SERVER_SOURCES} ${CMAKE_SOURCE_DIR}/tools/verify/Replay.cpp)
target_include_directories(ombrisk_server PRIVATE ${CMAKE_SOURCE_DIR}/tools/verify)
target_link_libraries(ombrisk_server PUBLIC ombrisk_world ombrisk_replay_format
                                            PkgConfig::SERVER_DEPS OpenSSL::SSL OpenSSL::Crypto
                                            nlohmann_json::nlohmann_json)

add_executable(ombrisk-server ${CMAKE_SOURCE_DIR}/src/server/main.cpp)
target_link_libraries(ombrisk-server PRIVATE ombrisk_server)
# `--verifier ombrisk` replays with the game binary beside the service's own.
add_dependencies(ombrisk-server ombrisk)
