# The desktop install: `cmake --install` lays out a Linux tree (bin/, share/ombrisk/, the launcher
# entry, icons, AppStream metadata and the licences), and CPack turns that tree into a Debian
# package (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

set(OMBRISK_APP_ID com.zandrel.ombrisk)
set(OMBRISK_PACKAGE_MAINTAINER "Ombrisk developers <ombrisk@packages.invalid>"
    CACHE STRING "Maintainer named in the Debian package")
set(OMBRISK_DIST_DIR ${CMAKE_CURRENT_LIST_DIR})
# Debian wants every installed folder readable by all, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# The binary finds its assets in ../share/ombrisk beside itself. Debian keeps games in games/
# rather than bin/ (scripts/package-deb.sh builds the package that way).
set(OMBRISK_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder of the installed program, under the prefix")
install(TARGETS ombrisk RUNTIME DESTINATION ${OMBRISK_INSTALL_BINDIR})
# The Debian package draws its text with the system's DejaVu fonts (fonts-dejavu-core) rather than
# copies of its own; the game falls back on them when assets/fonts holds none.
option(OMBRISK_SYSTEM_FONTS "Install without the bundled DejaVu fonts, using the system's" OFF)
set(OMBRISK_SYSTEM_FONT_DIR /usr/share/fonts/truetype/dejavu)
if(OMBRISK_SYSTEM_FONTS)
  set(bundled_fonts PATTERN fonts EXCLUDE)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets DESTINATION ${CMAKE_INSTALL_DATADIR}/ombrisk
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${bundled_fonts})

install(FILES ${OMBRISK_DIST_DIR}/${OMBRISK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${OMBRISK_DIST_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
configure_file(${OMBRISK_DIST_DIR}/${OMBRISK_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${OMBRISK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${OMBRISK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Licences, the changelog and the manual page, compressed as Debian keeps them (gzip -9n: no
# name, no time stamp, so the package is the same on every build).
configure_file(${OMBRISK_DIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
configure_file(${OMBRISK_DIST_DIR}/ombrisk.6 ${CMAKE_BINARY_DIR}/dist/ombrisk.6 COPYONLY)
set(compressed)
foreach(file changelog ombrisk.6)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${file}.gz
                     COMMAND gzip -9nfk ${CMAKE_BINARY_DIR}/dist/${file}
                     DEPENDS ${CMAKE_BINARY_DIR}/dist/${file} VERBATIM)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/dist/${file}.gz)
endforeach()
add_custom_target(ombrisk_dist_files ALL DEPENDS ${compressed})
# The fonts' licence and their part of the copyright file go with the fonts.
file(READ ${OMBRISK_DIST_DIR}/copyright copyright)
if(OMBRISK_SYSTEM_FONTS)
  string(REGEX REPLACE "\nFiles: usr/share/ombrisk/assets/fonts/.*" "" copyright "${copyright}")
  set(font_licence)
else()
  set(font_licence ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt)
endif()
file(WRITE ${CMAKE_BINARY_DIR}/dist/copyright "${copyright}")
install(FILES ${CMAKE_BINARY_DIR}/dist/copyright ${font_licence} ${CMAKE_BINARY_DIR}/dist/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ombrisk)
install(FILES ${CMAKE_BINARY_DIR}/dist/ombrisk.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME ombrisk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Zandrel)
set(CPACK_PACKAGE_CONTACT ${OMBRISK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "twin-stick arena shooter")
set(CPACK_PACKAGE_DESCRIPTION
    "One stick moves the ship, the other aims a stream of shots; eight kinds of\n\
enemies fade into a walled arena in batches chosen by a level that rises with\n\
the score and the time played. Two modes, bombs, pickups, local leaderboards\n\
and achievements, in English, French and Spanish. Plays with the keyboard, the\n\
mouse or a gamepad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(OMBRISK_SYSTEM_FONTS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
endif()
# Uploads go over HTTPS.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ca-certificates)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
