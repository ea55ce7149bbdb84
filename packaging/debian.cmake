# The Debian package that `cpack -G DEB` makes of the installation: the
# launcher in the game's folder, its desktop entry and icon, and what every
# Debian package carries beside them (copyright, changelog), in a package that
# lintian passes and that comes out byte for byte the same from every build of
# one commit.

set(DOC_DIR ${QUILLBRAE_DESKTOP_DATADIR}/doc/quillbrae-launcher)

# A release program carries no symbols and, as Debian's own, no compiler
# notes either (.comment, .note).
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/quillbrae-launcher\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright DESTINATION ${DOC_DIR})

# The package's version is the changelog's newest entry, as in Debian; its
# upstream part must be the project's.
file(STRINGS packaging/changelog.in newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^quillbrae-launcher \\(([^-]+)-([^@]+)@")
    message(FATAL_ERROR "packaging/changelog.in: the first line is not the newest entry's")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog.in's newest entry is for ${CMAKE_MATCH_1}, "
                        "the project is ${PROJECT_VERSION}: give the release its entry")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

# Each Debian release gets a package of its own, built against its libraries:
# its revision names the release (1.0.0-1+deb12, 1.0.0-1+deb13), as Debian's
# own updates for a release do, so that the packages of two releases can sit
# side by side and a machine moved to the newer release takes the newer one.
set(RELEASE_SUFFIX "")
set(DEBIAN_CODENAME unstable)
if(DEBIAN_RELEASE)
    set(RELEASE_SUFFIX +deb${DEBIAN_RELEASE})
    file(STRINGS /etc/os-release codename REGEX "^VERSION_CODENAME=")
    string(REGEX REPLACE "^VERSION_CODENAME=\"?([a-z]+)\"?$" "\\1" DEBIAN_CODENAME "${codename}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_RELEASE ${RELEASE_SUFFIX})

# The changelog, compressed as Debian does (gzip -9n: no name or time in it).
configure_file(packaging/changelog.in changelog.Debian @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
    COMMAND gzip -9nkf ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
    VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${DOC_DIR})

# What lintian rightly flags for Debian's archive but is right here, each
# with its reason. Outside the archive a package may go into /opt, and this
# one must, when the game's folder is there.
set(OPT_OVERRIDES "")
if(CMAKE_INSTALL_PREFIX MATCHES "^/opt/")
    file(RELATIVE_PATH folder / ${CMAKE_INSTALL_PREFIX})
    set(OPT_OVERRIDES "# The game installs into its own folder in /opt, as software from outside
# Debian does, and the launcher must stand in that folder beside the game.
quillbrae-launcher: dir-or-file-in-opt [${folder}/]
quillbrae-launcher: dir-or-file-in-opt [${folder}/quillbrae-launcher]")
endif()
configure_file(packaging/lintian-overrides.in lintian-overrides @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lintian-overrides
        DESTINATION ${QUILLBRAE_DESKTOP_DATADIR}/lintian/overrides RENAME quillbrae-launcher)

# The files' times in the package: those of the commit built (or the
# changelog's date, outside a git checkout), unless the builder sets
# SOURCE_DATE_EPOCH itself.
set(SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(SOURCE_DATE_EPOCH STREQUAL "")
    execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_status ERROR_QUIET)
    if(NOT git_status EQUAL 0)
        file(STRINGS packaging/changelog.in trailer REGEX "^ -- ")
        string(REGEX REPLACE "^ -- .*>  " "" changelog_date "${trailer}")
        execute_process(COMMAND date -d "${changelog_date}" +%s
                        OUTPUT_VARIABLE SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
endif()
configure_file(packaging/cpack_options.cmake.in cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_options.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbrae-launcher)
set(CPACK_PACKAGE_VENDOR "Quillbrae")
set(CPACK_PACKAGE_CONTACT "Quillbrae launcher team <launcher@quillbrae.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher of the game Quillbrae")
set(CPACK_PACKAGE_DESCRIPTION
    "A small window that starts the game Quillbrae, opens its user guide, starts
its setup program and opens the maker's web site. It lives in the game's
installation folder and is started from the desktop's menu.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
