# The Windows program file: a 64-bit GUI program that imports nothing but
# DLLs that come with every Windows (no compiler runtime, no toolkit DLL),
# hardened as far as mingw-w64 goes, with no link time in it, and with the
# licences of what is linked into it beside it; and the toolkit still says what
# the Linux loader repeats.
# cmake -DPROGRAM=<exe> -P program_file_test.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT EXISTS "${PROGRAM}")
    message(FATAL_ERROR "${PROGRAM} is missing: build it with scripts/windows")
endif()
# Looked up now, not when the build was configured: scripts/windows may have
# installed it since.
find_program(OBJDUMP NAMES x86_64-w64-mingw32-objdump)
if(NOT OBJDUMP)
    message(FATAL_ERROR "x86_64-w64-mingw32-objdump is missing: install the Debian package binutils-mingw-w64-x86-64")
endif()
# Its times in UTC, whatever the machine's zone.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${OBJDUMP} -p ${PROGRAM}
                OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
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

# Address-space layout randomisation across the whole 64-bit space, and no
# running of data (DEP).
foreach(flag HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT)
    if(NOT headers MATCHES "\n[ \t]+${flag}\n")
        message(FATAL_ERROR "the program is linked without ${flag}")
    endif()
endforeach()
# The time stamp is left out, so that two builds are the same.
if(NOT headers MATCHES "Time/Date[ \t]+Thu Jan  1 00:00:00 1970")
    string(REGEX MATCH "Time/Date[^\n]*" stamp "${headers}")
    message(FATAL_ERROR "the program carries the time of its link: ${stamp}")
endif()
# The stack protector and the fortified functions report through the
# compiler's libssp, which is linked in only when they are used.
file(STRINGS "${PROGRAM}" reports REGEX "\\*\\*\\* (stack smashing|buffer overflow) detected")
foreach(report "stack smashing" "buffer overflow")
    if(NOT reports MATCHES "${report}")
        message(FATAL_ERROR "no '${report} detected' report in the program: built without "
                            "-fstack-protector-strong and -D_FORTIFY_SOURCE?")
    endif()
endforeach()

# Beside it, the licences of the launcher, of the toolkit, and of every
# archive of the compiler and mingw-w64 that the linker took a part of.
get_filename_component(folder "${PROGRAM}" DIRECTORY)
set(licences "${folder}/quillbrae-launcher-licences.txt")
if(NOT EXISTS "${licences}")
    message(FATAL_ERROR "${licences} is missing")
endif()
file(READ "${licences}" text)
foreach(words "Permission is hereby granted, free of charge" "wxWindows Library Licence, Version 3.1"
              "GCC RUNTIME LIBRARY EXCEPTION" "GNU LIBRARY GENERAL PUBLIC LICENSE")
    string(FIND "${text}" "${words}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${licences} lacks \"${words}\"")
    endif()
endforeach()
file(STRINGS "${folder}/quillbrae-launcher.map" members REGEX "^[^ ()]+\\.a\\(")
set(archives)
foreach(member IN LISTS members)
    string(REGEX REPLACE "^([^(]*/)?([^/(]+\\.a)\\(.*" "\\2" archive "${member}")
    # Not the archive in which CMake hands the program's own objects over.
    if(archive MATCHES "^lib")
        list(APPEND archives ${archive})
    endif()
endforeach()
list(REMOVE_DUPLICATES archives)
list(LENGTH archives count)
if(count LESS 5)
    message(FATAL_ERROR "the linker's map names only ${count} archives: ${archives}")
endif()
foreach(archive IN LISTS archives)
    string(FIND "${text}" "${archive}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${archive} is linked into the program, but ${licences} does not name it")
    endif()
endforeach()
message(STATUS "licences of ${count} archives beside the program")

# The sentence the Linux loader repeats for a bitmap resource that is not
# there is wxMSW's own, which this program writes itself (in wide characters):
# still there, word for word, or the Linux loader's copy must change with it.
set(sentence "Can't load bitmap '%s' from resources! Check .rc file.")
file(STRINGS "${PROGRAM}" sentences ENCODING UTF-16LE REGEX "^Can't load bitmap")
if(NOT sentence IN_LIST sentences)
    message(FATAL_ERROR "the toolkit no longer says \"${sentence}\" (it says: ${sentences})")
endif()
