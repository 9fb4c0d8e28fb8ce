# Installation and the Debian package.
#
# The program goes to bin/ under the prefix: /usr/bin from the package,
# /usr/local/bin by default, ~/.local/bin with --prefix ~/.local, each on the
# PATH of root and of a user alike (Debian's root has no /usr/games on its
# PATH, and a user's ~/.profile adds ~/.local/bin only). The manual page goes
# to share/man/man6, which man finds beside any bin/ on the PATH. The version
# is the one of project().
include(GNUInstallDirs)

set(KRADOX_INSTALL_GAMESDIR "bin" CACHE STRING
    "Where the program is installed, relative to the prefix (bin, or games)")
install(TARGETS kradox-fighter RUNTIME DESTINATION ${KRADOX_INSTALL_GAMESDIR} COMPONENT game)

set(KRADOX_PACKAGE_CONTACT "Kradox Fighter maintainers <kradox-fighter@localhost>" CACHE STRING
    "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT ${KRADOX_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A single-player fighting game for an 80 by 25 text terminal.\n\
Type your name, then fight the challenger bout after bout with a letter and\n\
Enter at each prompt; any key cuts an animation short. Win ten bouts and\n\
Grand Master Kradox himself will want a word.")

include(CPack)
