# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB` makes of it:
#
#   bin/lanerush
#   share/lanerush/content/{scenes,resources}/          found relative to bin/ (app/content_location.h)
#   share/lanerush/baked/                               the build's baked sounds and textures, likewise
#   share/applications/org.example.lanerush.desktop
#   share/metainfo/org.example.lanerush.metainfo.xml    AppStream
#   share/icons/hicolor/NxN/apps/org.example.lanerush.png
#
# The icons are drawn by web/make_icons.js (node web/make_icons.js packaging/icons 32 48 64 128 256 512).
include_guard(GLOBAL)
include(GNUInstallDirs)

set(LANERUSH_APP_ID org.example.lanerush)
set(LANERUSH_INSTALL_CONTENT_DIR "${CMAKE_INSTALL_DATADIR}/lanerush/content")

# The executable finds the installed content relative to its own folder, whatever the prefix.
file(RELATIVE_PATH installed_content "/${CMAKE_INSTALL_BINDIR}" "/${LANERUSH_INSTALL_CONTENT_DIR}")
target_compile_definitions(lanerush PRIVATE LANERUSH_INSTALLED_CONTENT_DIR="${installed_content}")

set(LANERUSH_INSTALL_BAKED_DIR "${CMAKE_INSTALL_DATADIR}/lanerush/baked")
file(RELATIVE_PATH installed_baked "/${CMAKE_INSTALL_BINDIR}" "/${LANERUSH_INSTALL_BAKED_DIR}")
target_compile_definitions(lanerush_app PUBLIC LANERUSH_INSTALLED_BAKED_DIR="${installed_baked}")

install(TARGETS lanerush RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES ${LANERUSH_BAKED_FILES} DESTINATION "${LANERUSH_INSTALL_BAKED_DIR}")
install(DIRECTORY content/scenes content/resources DESTINATION "${LANERUSH_INSTALL_CONTENT_DIR}"
        PATTERN "*.py" EXCLUDE PATTERN "__pycache__" EXCLUDE)
install(FILES packaging/${LANERUSH_APP_ID}.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file(packaging/${LANERUSH_APP_ID}.metainfo.xml
               "${CMAKE_CURRENT_BINARY_DIR}/${LANERUSH_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${LANERUSH_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 32 48 64 128 256 512)
  install(FILES packaging/icons/icon-${size}.png DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME ${LANERUSH_APP_ID}.png)
endforeach()

# cpack -G DEB (run in the build folder): lanerush_VERSION_ARCH.deb, installed under /usr.
set(CPACK_PACKAGE_NAME lanerush)
set(CPACK_PACKAGE_VENDOR "The lanerush developers")
set(CPACK_PACKAGE_CONTACT "The lanerush developers <lanerush@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D highway driving game")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://lanerush.example.org/")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the binary links (GLFW, GLES, OpenAL, the C++ library) come from
# dpkg-shlibdeps. The text is drawn from the font atlases in the content; the fonts themselves are
# read only for a content folder without them (--content).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_GENERATOR DEB)
include(CPack)
