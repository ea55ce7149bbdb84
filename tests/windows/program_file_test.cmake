# The Windows program file: a 64-bit GUI program that imports nothing but
# DLLs that come with every Windows (no compiler runtime, no toolkit DLL).
# cmake -DPROGRAM=<exe> -P program_file_test.cmake
cmake_minimum_required(VERSION 3.16)
if(NOT EXISTS "${PROGRAM}")
    message(FATAL_ERROR "${PROGRAM} is missing: build it with scripts/windows")
endif()
# Looked up now, not when the build was configured: scripts/windows may have
# installed it since.
find_program(OBJDUMP NAMES x86_64-w64-mingw32-objdump)
if(NOT OBJDUMP)
    message(FATAL_ERROR "x86_64-w64-mingw32-objdump is missing: install the Debian package binutils-mingw-w64-x86-64")
endif()
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
if(NOT headers MATCHES "file format pei-x86-64" OR NOT headers MATCHES "Magic[ \t]+020b[ \t]+\\(PE32\\+\\)")
    message(FATAL_ERROR "not a 64-bit program")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+00000002[ \t]+\\(Windows GUI\\)")
    message(FATAL_ERROR "not a GUI program")
endif()

set(system_dlls advapi32 comctl32 comdlg32 gdi32 kernel32 msvcrt ole32 oleacc oleaut32 shell32 shlwapi
    user32 uxtheme version winspool.drv)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
    message(FATAL_ERROR "no imports found")
endif()
foreach(line IN LISTS imports)
    string(REGEX REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    string(REGEX REPLACE "\\.dll$" "" name "${dll}")
    if(NOT name IN_LIST system_dlls)
        message(FATAL_ERROR "imports ${dll}, which does not come with Windows")
    endif()
    message(STATUS "imports ${dll}")
endforeach()
