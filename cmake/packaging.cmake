# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# The Debian package: `cpack -G DEB` in the build folder. Its library dependencies come from
# dpkg-shlibdeps; the Qt platform plugins are named because the program loads them at run time. The
# scanner library is loaded only when a scan is asked for, so it is recommended, not required.
set(PW_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/resources/debian)
set(PW_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/platterwise)

# Debian policy: the copyright file and the changelog, compressed reproducibly, in the package's doc
# folder; the lintian overrides with a reason for each tag we keep.
set(pw_changelog_gz ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${pw_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND ${CMAKE_COMMAND} -E copy ${PW_DEBIAN_DIR}/changelog ${CMAKE_BINARY_DIR}/debian/changelog
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${PW_DEBIAN_DIR}/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${pw_changelog_gz})
install(FILES ${PW_DEBIAN_DIR}/copyright ${pw_changelog_gz} DESTINATION ${PW_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME platterwise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Platterwise developers <support@platterwise.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CD jewel case cover designer")
# The synopsis comes from the summary; every line of the long description stays within 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Platterwise designs and prints the front cover, the back tray card with its
spine strips and the inlay of a CD jewel case, at true size with crop marks on
A4 or US Letter paper, with an optional bleed and a per-printer calibration
from a printed test sheet. Covers can also be exported as PDF or PNG files.
.
Pictures come from JPEG, bitmap or PNG files or a scanner and are stretched,
filled or fitted to each side. Track lists are read from an audio CD or a disc
image and named from a CDDB server, from MusicBrainz (with cover art from the
Cover Art Archive) or from the disc's CD-TEXT.
.
Covers are saved as plain or compressed cover files. A command line makes
covers without the window: edits, JSON in and out, printing, and one cover per
row of a CSV file.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# libsane1: scanning; qt6-translations-l10n: Qt's own dialogs in the user's language; xdg-utils: the
# manual and links opened in the desktop's programs; a Qt platform theme: the desktop's own file
# dialogs and its light or dark colours (through the XDG desktop portal, or GTK's settings).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libsane1, qt6-translations-l10n, xdg-utils, qt6-xdgdesktopportal-platformtheme | qt6-gtk-platformtheme")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://platterwise.org")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
