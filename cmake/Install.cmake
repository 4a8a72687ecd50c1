# Installing and packaging: the program under bin/, its assets under share/fistway/assets (the
# program looks there first, relative to its own location), a desktop entry, an icon and
# AppStream metainfo, the licence; `cpack -G DEB` makes a Debian package of the same tree.
include(GNUInstallDirs)
# Installing copies what was built; it does not build every target first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

install(TARGETS fistway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fistway/assets)
install(FILES ${CMAKE_SOURCE_DIR}/dist/fistway.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME org.fistway.Fistway.desktop)
install(FILES ${CMAKE_SOURCE_DIR}/dist/fistway.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME org.fistway.Fistway.svg)
install(FILES ${CMAKE_SOURCE_DIR}/dist/org.fistway.Fistway.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME fistway)
set(CPACK_PACKAGE_VENDOR "The fistway developers")
set(CPACK_PACKAGE_CONTACT "The fistway developers <fistway@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Portrait, touch-driven first-person brawler")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links are found by dpkg-shlibdeps; the font and the GL
# drivers are read at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "You are carried through a building; where the path meets a gang, drag to turn the view and\n the fists punch whatever stands under the centre of it.")
include(CPack)
