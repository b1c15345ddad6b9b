# The Debian package (cpack -G DEB, or `cpack` in the build directory): the programs and whatever
# the targets install, plus the copyright and changelog Debian asks for. Include it from the top
# CMakeLists.txt after the install() rules; the package goes to dist/ (the
# staging tree stays in the build directory).

include(GNUInstallDirs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rachowniki)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Rachowniki developers")
set(CPACK_PACKAGE_CONTACT "Seed d3e14389 maintainers <maintainers@users.noreply.c-seed-d3e14389.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tournament records and statistics site of a scoring game")
set(CPACK_PACKAGE_DESCRIPTION
    "Rachowniki keeps the tournament record of players of a two-sided scoring\n"
    "game and generates, for one player, a static HTML statistics site: one page\n"
    "per opponent with the head-to-head tally, record pages and a tournament\n"
    "summary. Games are typed in or imported from tournament listings.\n"
    "The user interface is Polish.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_SOURCE_DIR}/dist")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Not "games": that section requires the programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the libraries the programs link (dpkg-shlibdeps, from dpkg-dev), and Qt's
# Polish messages, without which the file dialog speaks English ("Look in", "Cancel").
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# The libraries opened only when publishing needs them are not among those dpkg-shlibdeps reads
# from the programs: their packages are named here, as this system names them.
find_program(RACHOWNIKI_DPKG_QUERY dpkg-query)
foreach(_library IN LISTS RACHOWNIKI_OPENED_LIBRARIES)
  get_filename_component(_real "${_library}" REALPATH)
  if(RACHOWNIKI_DPKG_QUERY)
    execute_process(COMMAND "${RACHOWNIKI_DPKG_QUERY}" -S "${_real}" OUTPUT_VARIABLE _owner
                    RESULT_VARIABLE _failed ERROR_QUIET)
  endif()
  if(NOT RACHOWNIKI_DPKG_QUERY OR _failed OR NOT _owner MATCHES "^([^:,]+)")
    message(WARNING "no Debian package holds ${_real}: the package will not depend on it")
    continue()
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian's policy: /usr/share/doc/<package>/copyright and a compressed changelog.
set(_doc "${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}")
string(TIMESTAMP _now "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${CMAKE_BINARY_DIR}/packaging/changelog"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${_now}\n")
execute_process(COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/packaging/changelog" COMMAND_ERROR_IS_FATAL ANY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/changelog.gz" DESTINATION "${_doc}")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" DESTINATION "${_doc}")

# The user guide (docs/) registered with doc-base.
install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/rachowniki.doc-base"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc-base" RENAME rachowniki)

# The AppStream entry software centres show; make package validates it with appstreamcli.
set(RACHOWNIKI_APPSTREAM_ID "io.github.rachowniki.rachowniki")
set(RACHOWNIKI_HOMEPAGE "https://rachowniki.github.io/" CACHE STRING
    "The project's web site, ending in /; its screenshots/ holds docs/screenshots")
string(TIMESTAMP RACHOWNIKI_RELEASE_DATE "%Y-%m-%d" UTC)
set(RACHOWNIKI_METAINFO "${CMAKE_BINARY_DIR}/packaging/${RACHOWNIKI_APPSTREAM_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/rachowniki.metainfo.xml.in"
               "${RACHOWNIKI_METAINFO}" @ONLY)
install(FILES "${RACHOWNIKI_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

include(CPack)
