# The Debian package: `cpack -G DEB` in the build folder. Its library dependencies come from
# dpkg-shlibdeps; the Qt platform plugins are named because the program loads them at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME platterwise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Platterwise developers <support@platterwise.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CD jewel case cover designer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Designs and prints the front cover, the back tray card with its spine strips and the inlay of a\n CD jewel case, at true size on A4 paper with crop marks. Track lists can be read from an audio CD\n and named from a CDDB server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://platterwise.org")
include(CPack)
