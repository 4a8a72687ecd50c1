# Installing and packaging: the program under games/, its assets under share/fistway/assets (the
# program looks there first, relative to its own location), a desktop entry, an icon, AppStream
# metainfo, a man page made from --help, the copyright and changelog; `cpack -G DEB` makes a
# Debian package of the same tree.
include(GNUInstallDirs)
# Installing copies what was built; it does not build every target first. The man page and the
# changelog are the target fistway_docs (part of a whole build; ./dev test builds it too).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

# Who answers for the package: a packager sets their own name and address.
set(FISTWAY_MAINTAINER "The fistway developers <maintainer@fistway.example.org>"
    CACHE STRING "The package's maintainer, as Name <address>")
set(FISTWAY_HOMEPAGE "https://fistway.example.org/"
    CACHE STRING "The game's web page (the metainfo's url; its screenshot is served from it)")
# Games go to games/ (/usr/games), as Debian's policy has it.
set(FISTWAY_BINDIR games CACHE STRING "Where the program is installed, under the prefix")

install(TARGETS fistway RUNTIME DESTINATION ${FISTWAY_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fistway/assets)
install(FILES ${CMAKE_SOURCE_DIR}/dist/fistway.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME org.fistway.Fistway.desktop)
install(FILES ${CMAKE_SOURCE_DIR}/dist/fistway.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME org.fistway.Fistway.svg)

# The metainfo names the web page and the screenshot on it.
string(REGEX REPLACE "/+$" "" FISTWAY_HOMEPAGE_SLASH "${FISTWAY_HOMEPAGE}")
string(APPEND FISTWAY_HOMEPAGE_SLASH "/")
configure_file(${CMAKE_SOURCE_DIR}/dist/org.fistway.Fistway.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/org.fistway.Fistway.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/org.fistway.Fistway.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The documents a package carries: the man page (help2man reads the program's --help), the
# changelog, compressed as Debian's tools do (no name or time in the gzip header), and the
# copyright file.
set(FISTWAY_DOC_DIR ${CMAKE_BINARY_DIR}/dist)
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${FISTWAY_DOC_DIR}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/copyright.in ${FISTWAY_DOC_DIR}/copyright @ONLY)
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
if(HELP2MAN)
  set(make_man ${HELP2MAN} --no-info --section=6 --source=fistway
      --version-string=${PROJECT_VERSION} "--name=punch your way through the building"
      --include=${CMAKE_SOURCE_DIR}/dist/fistway.h2m --output=${FISTWAY_DOC_DIR}/fistway.6
      $<TARGET_FILE:fistway>)
else()
  set(make_man ${CMAKE_COMMAND} -E false)
  message(STATUS "help2man not found: the man page (target fistway_docs) cannot be made")
endif()
add_custom_command(OUTPUT ${FISTWAY_DOC_DIR}/fistway.6.gz ${FISTWAY_DOC_DIR}/changelog.gz
  COMMAND ${make_man}
  COMMAND ${GZIP} -9nf ${FISTWAY_DOC_DIR}/fistway.6
  COMMAND ${GZIP} -9nkf ${FISTWAY_DOC_DIR}/changelog
  DEPENDS fistway ${CMAKE_SOURCE_DIR}/dist/fistway.h2m ${FISTWAY_DOC_DIR}/changelog
  COMMENT "Writing the man page (help2man) and the changelog" VERBATIM)
add_custom_target(fistway_docs ALL DEPENDS ${FISTWAY_DOC_DIR}/fistway.6.gz ${FISTWAY_DOC_DIR}/changelog.gz)
install(FILES ${FISTWAY_DOC_DIR}/fistway.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${FISTWAY_DOC_DIR}/changelog.gz ${FISTWAY_DOC_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME fistway)
set(CPACK_PACKAGE_VENDOR "The fistway developers")
set(CPACK_PACKAGE_CONTACT "${FISTWAY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FISTWAY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait, touch-driven first-person brawler")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${FISTWAY_HOMEPAGE}")
# The program is shipped without its symbols.
set(CPACK_STRIP_FILES ON)
# The shared libraries the program links are found by dpkg-shlibdeps; the font and the GL
# drivers are read at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri, libegl-mesa0")
# The long description under the summary; its lines stay within 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "You are carried through a building; where the path meets a gang, drag to
turn the view and the fists punch whatever stands under the centre of it.
Fill the meter and the super punch blows everyone away in slow motion.")
include(CPack)
