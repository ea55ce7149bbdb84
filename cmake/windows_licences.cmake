# Writes the licences of everything linked into the Windows program, which
# carries its toolkit and the compiler's runtime inside it, to a text file
# that goes beside it. What was linked is read from the linker's map, so the
# text names exactly the libraries in this build: the launcher's own code,
# wxMSW from the cache, and each archive and start-up file of the cross
# compiler with the licence its Debian package states. A library of unknown
# origin stops the build rather than ship without its licence.
#
# cmake -DMAP=<linker map> -DOUTPUT=<text> -DWXMSW_PREFIX=<prefix>
#       -DLAUNCHER_COPYRIGHT=<packaging/copyright> -DBUILD_DIR=<build> -P windows_licences.cmake
cmake_minimum_required(VERSION 3.22)

file(STRINGS "${MAP}" lines)
set(inputs)
foreach(line IN LISTS lines)
    # Archive members the link took, and the objects it loaded; relative
    # paths are the build's own.
    set(input "")
    if(line MATCHES "^([^ ()]+\\.a)\\(")
        set(input "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^LOAD ([^ ]+\\.o)$")
        set(input "${CMAKE_MATCH_1}")
    endif()
    if(input)
        get_filename_component(path "${input}" REALPATH BASE_DIR "${BUILD_DIR}")
        list(APPEND inputs "${path}")
    endif()
endforeach()
list(REMOVE_DUPLICATES inputs)
list(SORT inputs)

get_filename_component(build "${BUILD_DIR}" REALPATH)
get_filename_component(wx "${WXMSW_PREFIX}" REALPATH)
set(own_files)
set(wx_files)
set(packages)
foreach(path IN LISTS inputs)
    get_filename_component(name "${path}" NAME)
    string(FIND "${path}" "${build}/" in_build)
    string(FIND "${path}" "${wx}/" in_wx)
    if(in_build EQUAL 0)
        if(name MATCHES "^lib.*\\.a$")
            list(APPEND own_files ${name})
        endif()
        continue()
    elseif(in_wx EQUAL 0)
        list(APPEND wx_files ${name})
        continue()
    endif()
    execute_process(COMMAND dpkg-query -S "${path}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        message(FATAL_ERROR "${path} is linked into the Windows program, but no Debian package holds it: "
                            "its licence is unknown")
    endif()
    string(REGEX REPLACE "[:,].*" "" package "${owner}")
    string(REPLACE "+" "_" key "${package}")
    list(APPEND packages ${package})
    list(APPEND files_${key} ${name})
endforeach()
list(REMOVE_DUPLICATES packages)

execute_process(COMMAND "${WXMSW_PREFIX}/bin/wx-config" --version
                OUTPUT_VARIABLE wx_version OUTPUT_STRIP_TRAILING_WHITESPACE)
list(JOIN wx_files ", " wx_list)
list(REMOVE_DUPLICATES own_files)
list(JOIN own_files ", " own_list)

set(rule "================================================================================")
set(summary "- The Quillbrae launcher's own code (${own_list}): the Expat licence\n")
string(APPEND summary "- wxMSW ${wx_version}, the wxWidgets toolkit (${wx_list}): the wxWindows Library Licence 3.1\n")
set(texts "${rule}\nThe Quillbrae launcher, and the wxWindows Library Licence\n${rule}\n\n")
file(READ "${LAUNCHER_COPYRIGHT}" text)
string(APPEND texts "${text}\n")
set(referred LGPL-2) # which the wxWindows Library Licence builds on
foreach(package IN LISTS packages)
    string(REPLACE "+" "_" key "${package}")
    list(REMOVE_DUPLICATES files_${key})
    list(JOIN files_${key} ", " list)
    string(APPEND summary "- ${package}, from Debian (${list}): as its copyright below states\n")
    # Packages made from one source share their copyright: it is given once.
    file(READ "/usr/share/doc/${package}/copyright" text)
    string(SHA256 hash "${text}")
    if(DEFINED given_${hash})
        string(APPEND texts "${rule}\n${package}: ${list}\n${rule}\n\nThe same copyright as ${given_${hash}}, above.\n\n")
        continue()
    endif()
    set(given_${hash} ${package})
    string(APPEND texts "${rule}\n${package}: ${list}\n${rule}\n\n${text}\n")
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]+" named "${text}")
    foreach(path IN LISTS named)
        string(REGEX REPLACE ".*/" "" licence "${path}")
        string(REGEX REPLACE "\\.$" "" licence "${licence}")
        list(APPEND referred ${licence})
    endforeach()
endforeach()
list(REMOVE_DUPLICATES referred)
set(licence_files)
foreach(licence IN LISTS referred)
    # Some names are links to others (GPL to GPL-3): each text once.
    get_filename_component(real "/usr/share/common-licenses/${licence}" REALPATH)
    if(EXISTS "${real}" AND NOT real IN_LIST licence_files)
        list(APPEND licence_files "${real}")
        file(READ "${real}" text)
        string(APPEND texts "${rule}\n${real}, which the texts above refer to\n${rule}\n\n${text}\n")
    endif()
endforeach()

file(WRITE "${OUTPUT}"
"The licences of quillbrae-launcher.exe

The program is the Quillbrae launcher's own code with these libraries linked
into it, each under the licence named here and given in full below:

${summary}
${texts}")
