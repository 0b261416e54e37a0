# Install rules and the Debian package (scripts/package). Included from the
# top-level CMakeLists.txt after the programs are defined.
#
#   bin/vrb, bin/verbarium
#   share/verbarium/              vrb.dat, vrbhelp/, art/, copyrigh.txt
#   share/applications/, share/metainfo/, share/mime/packages/,
#   share/icons/hicolor/          the desktop integration (dist/)
#   share/man/man1/               vrb.1.gz, verbarium.1.gz, made from --help
#   share/bash-completion/completions/vrb
#   share/doc/verbarium/          copyright, changelog.Debian.gz

set(VRB_APP_ID org.verbarium.Verbarium)
# The date of this version, for the man pages and the package changelog.
set(VRB_RELEASE_DATE 2026-12-15)
set(VRB_DIST ${CMAKE_SOURCE_DIR}/dist)
# Directories made by the install are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS vrb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VRB_BUILD_GUI)
    install(TARGETS verbarium RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${VRB_INSTALL_DATADIR}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        PATTERN "make-art.sh" EXCLUDE
        PATTERN "README.txt" EXCLUDE)

if(VRB_BUILD_GUI)
    install(FILES ${VRB_DIST}/${VRB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${VRB_DIST}/${VRB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${VRB_DIST}/${VRB_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
            RENAME ${VRB_APP_ID}.xml)
    foreach(size 48 128 256)
        install(FILES ${VRB_DIST}/icons/${VRB_APP_ID}-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${VRB_APP_ID}.png)
    endforeach()
    install(FILES ${VRB_DIST}/icons/${VRB_APP_ID}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

install(FILES ${VRB_DIST}/vrb.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vrb)

# ---- man pages, written from the programs' own --help at build time ----
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VRB_MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${VRB_MAN_DIR})
set(VRB_MAN_PAGES ${VRB_MAN_DIR}/vrb.1.gz)
add_custom_command(
    OUTPUT ${VRB_MAN_DIR}/vrb.1.gz
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/man-page $<TARGET_FILE:vrb>
            --name vrb --summary "Verbarium concordance builder, command line"
            --date ${VRB_RELEASE_DATE} --commands --see-also "verbarium(1)"
            -o ${VRB_MAN_DIR}/vrb.1.gz
    DEPENDS vrb ${CMAKE_SOURCE_DIR}/scripts/man-page
    COMMENT "Writing the man page vrb(1) from vrb --help"
    VERBATIM)
if(VRB_BUILD_GUI)
    list(APPEND VRB_MAN_PAGES ${VRB_MAN_DIR}/verbarium.1.gz)
    add_custom_command(
        OUTPUT ${VRB_MAN_DIR}/verbarium.1.gz
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/man-page $<TARGET_FILE:verbarium>
                --name verbarium --summary "Verbarium concordance builder, desktop program"
                --date ${VRB_RELEASE_DATE} --see-also "vrb(1)"
                -o ${VRB_MAN_DIR}/verbarium.1.gz
        DEPENDS verbarium ${CMAKE_SOURCE_DIR}/scripts/man-page
        COMMENT "Writing the man page verbarium(1) from verbarium --help"
        VERBATIM)
endif()
add_custom_target(vrb_man_pages ALL DEPENDS ${VRB_MAN_PAGES})
install(FILES ${VRB_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- the package's documents ----
set(VRB_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(
    OUTPUT ${VRB_CHANGELOG_GZ}
    COMMAND gzip -9n -c ${VRB_DIST}/debian/changelog > ${VRB_CHANGELOG_GZ}
    DEPENDS ${VRB_DIST}/debian/changelog
    COMMENT "Compressing the package changelog")
add_custom_target(vrb_changelog ALL DEPENDS ${VRB_CHANGELOG_GZ})
install(FILES ${VRB_DIST}/debian/copyright ${VRB_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/verbarium)

# ---- the Debian package (cpack -G DEB, see scripts/package) ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verbarium)
set(CPACK_PACKAGE_VENDOR "The Verbarium developers")
set(CPACK_PACKAGE_CONTACT "The Verbarium developers <maintainers@verbarium.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "concordance builder for literary and linguistic work")
set(CPACK_PACKAGE_DESCRIPTION
    "Verbarium gathers plain-text files into a project, reads them by the
project's own alphabet (letters, digraphs and variant letters with their own
sort order), end-of-line, join and hyphen rules, comments and references such
as book, chapter and verse, and makes word lists, KWIC, line and index
concordances with citations, and statistics (types, tokens, Yule's k,
frequency profile, letter frequencies), saved as HTML, RTF or text.

It also draws where words occur along a text's books or acts, charts the
frequency profile, and counts collocates and clusters of 2 to 5 words.

The package holds the desktop program verbarium and the command line vrb,
which does the same jobs in scripts and batch work.")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://verbarium.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# vrb opens Cairo only when it draws a PNG, so the linker cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcairo2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 1)
include(CPack)
