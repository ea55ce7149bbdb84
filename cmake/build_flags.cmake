# Hardening, and builds that come out the same every time.
#
# The flags Debian builds its own programs with, hardening included in full
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all: stack protector, fortified
# functions, format checks, read-only relocations bound at start-up, and
# whatever else the release adds, such as stack-clash and control-flow
# protection on Debian 13), asked of dpkg-buildflags so that each release gives
# its own. Every build type gets them; the build type keeps its own
# optimisation and debugging flags. Its -ffile-prefix-map makes the program
# name files relative to the source folder, wherever that was.
#
# Without dpkg-buildflags (not a Debian-like system), the same from Debian 12.
#
# The Windows program is hardened by the toolchain file; here it only loses
# what would make two builds of it differ: the link's time stamp, and the
# folders of the source and of the cached toolkit in the file names that its
# log and assert messages carry.

if(MINGW)
    add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                        -ffile-prefix-map=${QUILLBRAE_WXMSW_PREFIX}=wxmsw)
    add_link_options(-Wl,--no-insert-timestamp)
    return()
elseif(WIN32)
    return()
endif()

# Fortified functions need the optimiser: a debug build optimises for
# debugging rather than not at all.
if(CMAKE_CXX_FLAGS_DEBUG STREQUAL "-g")
    set(CMAKE_CXX_FLAGS_DEBUG "-Og -g")
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(DPKG_BUILDFLAGS)
set(hardening_compile)
set(hardening_link)
if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        if(kind STREQUAL LDFLAGS)
            list(APPEND hardening_link ${flags})
        else()
            list(APPEND hardening_compile ${flags})
        endif()
    endforeach()
else()
    set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security
                          -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
    set(hardening_link -Wl,-z,relro -Wl,-z,now)
endif()
list(JOIN hardening_compile " " shown_compile)
list(JOIN hardening_link " " shown_link)
message(STATUS "Hardening: ${shown_compile} ${shown_link}")
add_compile_options(${hardening_compile})
add_link_options(${hardening_link})
