# The Debian package `make package` builds with CPack: what `cmake --install` puts in place,
# under /usr, depending on the runtime packages of the libraries the programs link, as
# dpkg-shlibdeps finds them (libqt6core6, libqt6gui6 with its X11 platform plugin,
# libqt6widgets6, libqt6printsupport6, libstdc++6, libc6).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vaskor)
set(CPACK_PACKAGE_VENDOR "The Vaskor developers")
# The Maintainer field: whoever builds the package names themselves; no address is made up.
set(VASKOR_MAINTAINER "The Vaskor developers" CACHE STRING
    "The package's Maintainer field, as \"Name <address>\"")
set(CPACK_PACKAGE_CONTACT "${VASKOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find files and the text inside them")
# The long description; CPack puts the summary above it and indents it as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vaskor finds files by name, date and content. You name a directory, one or
more file-name patterns, an optional text to look for and an optional range
of dates, and say how deep to go into sub-directories; Vaskor lists every file
it found. Open a found file and it shows every line where the text occurs
beside an editable view of the file.

vaskor-find is the same search on the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The licence is the copyright file's (share/doc/vaskor/copyright): GPL-3.0-or-later.
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Wayland sessions get a native window with qt6-wayland; xdg-utils names the program that opens
# a found file.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
