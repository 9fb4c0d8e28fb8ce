# Installation and the Debian package.
#
# The program goes to bin/ under the prefix by default: /usr/local/bin, or
# ~/.local/bin with --prefix ~/.local, each on the PATH of root and of a user
# alike. The package puts it in /usr/games, where Debian wants the programs of
# its section games (KRADOX_INSTALL_GAMESDIR=games, in the package preset).
# Beside it: the manual page (share/man/man6), the menu entry, the software
# centres' metainfo, the icon, the bash completion and the copyright file.
include(GNUInstallDirs)

set(KRADOX_INSTALL_GAMESDIR "bin" CACHE STRING
    "Where the program is installed, relative to the prefix (bin, or games)")
install(TARGETS kradox-fighter RUNTIME DESTINATION ${KRADOX_INSTALL_GAMESDIR} COMPONENT game)

# The day this version was released: the metainfo's release and the Debian
# changelog's entry.
set(KRADOX_RELEASE_DATE 2026-12-25)
# AppStream wants an id in reverse-DNS form and the screenshot as a URL; the
# game has no site of its own, so both stand on the reserved .example domain
# until a packager who publishes it sets them.
set(KRADOX_APPSTREAM_ID "example.kradox_fighter.kradox_fighter" CACHE STRING
    "The AppStream component id (reverse DNS)")
set(KRADOX_HOMEPAGE "https://kradox-fighter.example/" CACHE STRING
    "The game's home page, ending in /; its screen.png is the metainfo's screenshot")

set(dist ${PROJECT_SOURCE_DIR}/dist)
set(dist_out ${PROJECT_BINARY_DIR}/dist)
set(KRADOX_METAINFO ${dist_out}/${KRADOX_APPSTREAM_ID}.metainfo.xml)
configure_file(${dist}/kradox-fighter.metainfo.xml.in ${KRADOX_METAINFO} @ONLY)

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE: each line indented by one space, an empty one as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" body_at)
string(SUBSTRING "${licence}" ${body_at} -1 licence)
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
set(KRADOX_LICENSE_BODY " ${licence}")
configure_file(${dist}/copyright.in ${dist_out}/copyright @ONLY)

install(FILES ${dist}/kradox-fighter.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
install(FILES ${KRADOX_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${dist}/kradox-fighter.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
# Where bash-completion looks for a command's completion under any prefix
# (its completionsdir under /usr, XDG_DATA_DIRS under /usr/local, and
# XDG_DATA_HOME for ~/.local), loaded the first time the command is completed.
install(FILES ${dist}/kradox-fighter.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME kradox-fighter COMPONENT game)
install(FILES ${dist_out}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fighting game for the text terminal")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# The game's own first packaging of this release, made outside Debian: the
# Debian revision starts with 0, so that a package from Debian itself (-1)
# would be newer, and the package carries a Debian changelog.
set(CPACK_DEBIAN_PACKAGE_RELEASE 0kradox1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kradox Fighter is a single-player fighting game drawn in character art on\n\
an 80 by 25 text screen. Type your name, then fight the challenger bout\n\
after bout with a letter and Enter at each prompt; any key cuts an animation\n\
short. Win ten bouts and Grand Master Kradox himself will want a word.\n\
.\n\
The game can also say everything it shows as plain lines for a screen\n\
reader, and record a game for asciinema to play back.")

# The maintainer is read when the package is made, from DEBFULLNAME and
# DEBEMAIL as Debian's own tools read them (deb_maintainer.cmake); the
# Debian-only files are added to the package's tree just before it is packed.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/deb_maintainer.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_files.cmake)
set(CPACK_KRADOX_DIST_DIR ${dist})
set(CPACK_KRADOX_RELEASE_DATE ${KRADOX_RELEASE_DATE})
set(CPACK_KRADOX_GAMESDIR ${KRADOX_INSTALL_GAMESDIR})

include(CPack)
