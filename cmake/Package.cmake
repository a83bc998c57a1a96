# `cpack` in the release build folder makes the Debian package of what `cmake --install` lays
# out, under /usr: package/sprcut_VERSION_ARCH.deb. dpkg-shlibdeps finds its Depends.
set(SPRCUT_MAINTAINER "sprcut project <sprcut@example.org>")

# What Debian wants in /usr/share/doc of a package: the copyright file, the changelog (the
# package is native, so there is one changelog), compressed as Debian keeps it.
string(TIMESTAMP SPRCUT_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${CMAKE_BINARY_DIR}/debian/changelog)
configure_file(${CMAKE_SOURCE_DIR}/tools/debian/changelog.in ${changelog} @ONLY)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND gzip -9nkf ${changelog}
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${CMAKE_SOURCE_DIR}/tools/debian/copyright ${changelog}.gz
              ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD_PARTY.md
        DESTINATION share/doc/sprcut)
install(FILES ${CMAKE_SOURCE_DIR}/tools/debian/lintian-overrides DESTINATION share/lintian/overrides
        RENAME sprcut)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sprcut)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SPRCUT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut sprites out of 320 x 200, 256-colour pictures")
set(CPACK_PACKAGE_DESCRIPTION
    "sprcut shows a 320 x 200 picture of 256 colours as a VGA screen does, with a
control panel; a frame moved with the cursor keys picks the sprite, which is
saved as a text file of numbers and can be loaded back to check it. It runs
in a window or, driven by a key script, without one.

pixra splits SCI pictures into the palette and screen image files the cutter
opens; sprconv turns pictures of today's formats into those files and
sprites into PNG, BASIC or C; make_demo lays out an installation with sample
pictures.")
include(CPack)
