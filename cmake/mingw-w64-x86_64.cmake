# Cross-compiles the 64-bit Windows program with Debian's mingw-w64 (win32
# threads) against a static wxMSW. scripts/windows passes the wxMSW prefix:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUILLBRAE_WXMSW_PREFIX=<prefix>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_HOST x86_64-w64-mingw32)

# The hardening mingw-w64 allows, beside the ASLR and DEP its linker gives by
# default: the stack protector and fortified string and memory functions, both
# from the compiler's libssp, which the -static link below puts inside the
# program. scripts/windows builds wxMSW with the same flags, read from here, so
# that the toolkit inside the program is hardened as well.
set(QUILLBRAE_MINGW_HARDENING "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
if(CMAKE_SCRIPT_MODE_FILE)
    message(NOTICE "${QUILLBRAE_MINGW_HARDENING}")
    return()
endif()
set(CMAKE_C_FLAGS_INIT "${QUILLBRAE_MINGW_HARDENING}")
set(CMAKE_CXX_FLAGS_INIT "${QUILLBRAE_MINGW_HARDENING}")
set(CMAKE_C_COMPILER ${MINGW_HOST}-gcc)
set(CMAKE_CXX_COMPILER ${MINGW_HOST}-g++)
set(CMAKE_RC_COMPILER ${MINGW_HOST}-windres)

set(QUILLBRAE_WXMSW_PREFIX "" CACHE PATH "Where scripts/windows installed the static wxMSW")
# try_compile projects see the toolchain file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLBRAE_WXMSW_PREFIX)

# Libraries and headers come from the cross sysroot and the wxMSW prefix only,
# never from the host; programs (wx-config) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_HOST} ${QUILLBRAE_WXMSW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(wxWidgets_CONFIG_EXECUTABLE ${QUILLBRAE_WXMSW_PREFIX}/bin/wx-config CACHE FILEPATH "wxMSW's wx-config")
set(wxWidgets_CONFIG_OPTIONS --static=yes)

# One program file that needs nothing but Windows itself: the compiler's
# runtime libraries are linked in rather than shipped as DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# A release carries no symbol table: the players have no use for it.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
