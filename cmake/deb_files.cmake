# Run by cpack once the game is installed in the package's tree, before it is
# packed: the files only a Debian package has, its changelog and lintian's
# overrides.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}/${CPACK_KRADOX_GAMESDIR}")
  message(FATAL_ERROR "The package's tree is not where it was looked for: ${root}")
endif()

set(KRADOX_DEBIAN_VERSION "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(KRADOX_MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
execute_process(COMMAND date -u -R -d "${CPACK_KRADOX_RELEASE_DATE}"
                OUTPUT_VARIABLE KRADOX_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
configure_file("${CPACK_KRADOX_DIST_DIR}/changelog.Debian.in" "${doc}/changelog.Debian" @ONLY)
# -n: no name or time in the header, so the same sources give the same bytes.
execute_process(COMMAND gzip -9 -n -f "${doc}/changelog.Debian" COMMAND_ERROR_IS_FATAL ANY)

configure_file("${CPACK_KRADOX_DIST_DIR}/lintian-overrides"
               "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}" COPYONLY)
