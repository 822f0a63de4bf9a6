# The score service (src/server): HTTP on cpp-httplib, SQLite or PostgreSQL, verification by
# replay. It reads recordings with the game's own reader, which for now lives in the game layer,
# so the service links that layer (and through it SDL) until the reader stands on its own.
pkg_check_modules(SERVER_DEPS REQUIRED IMPORTED_TARGET cpp-httplib sqlite3 libpqxx)
find_package(OpenSSL REQUIRED)

file(GLOB SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/server/*.cpp)
list(REMOVE_ITEM SERVER_SOURCES ${CMAKE_SOURCE_DIR}/src/server/main.cpp)
add_library(ombrisk_server STATIC ${SERVER_SOURCES})
ombrisk_layer_root(ombrisk_server server)
target_link_libraries(ombrisk_server PUBLIC ombrisk_game PkgConfig::SERVER_DEPS OpenSSL::SSL
                                            OpenSSL::Crypto nlohmann_json::nlohmann_json)

add_executable(ombrisk-server ${CMAKE_SOURCE_DIR}/src/server/main.cpp)
target_link_libraries(ombrisk-server PRIVATE ombrisk_server)
# The replays run the game binary beside the service's own.
add_dependencies(ombrisk-server ombrisk)
