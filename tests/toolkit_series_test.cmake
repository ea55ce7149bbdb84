# The build takes the toolkit's series that wxwidgets.pin names, and no other:
# the project is configured against a wx-config that reports another version,
# with that version's wx/version.h ahead of the real headers, as FindwxWidgets
# reads it; in the series it configures, above and below it it stops.
# cmake -DSOURCE=<project> -DWORK=<folder> -DWX_CONFIG=<the real wx-config> -P toolkit_series_test.cmake
cmake_minimum_required(VERSION 3.22)

file(STRINGS "${SOURCE}/wxwidgets.pin" series REGEX "^WX_SERIES=")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)$" series "${series}")
set(major ${CMAKE_MATCH_1})
set(minor ${CMAKE_MATCH_2})
math(EXPR next ${minor}+1)
math(EXPR previous ${minor}-1)

# Each case: the version, and what the configure says ("" when it must pass).
set(cases
    "${series}.99|"
    "${major}.${next}.0|wxWidgets ${major}.${next}.0 found .* the ${series} series only.* in wxwidgets.pin"
    "${major}.${previous}.7|unsuitable version \"${major}.${previous}.7\", but required is at least \"${series}\"")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 version)
    list(GET case 1 expected)
    string(REPLACE "." ";" parts ${version})
    list(GET parts 0 v_major)
    list(GET parts 1 v_minor)
    list(GET parts 2 v_release)

    set(fake "${WORK}/${version}")
    file(REMOVE_RECURSE "${fake}")
    file(WRITE "${fake}/include/wx/version.h"
         "#define wxMAJOR_VERSION ${v_major}\n#define wxMINOR_VERSION ${v_minor}\n#define wxRELEASE_NUMBER ${v_release}\n")
    file(WRITE "${fake}/wx-config" "#!/bin/sh
for a in \"$@\"; do
    case \"$a\" in
        --version) echo ${version}; exit 0 ;;
        --cxxflags) echo \"-I${fake}/include $('${WX_CONFIG}' \"$@\")\"; exit 0 ;;
    esac
done
exec '${WX_CONFIG}' \"$@\"
")
    file(CHMOD "${fake}/wx-config" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

    execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${fake}/build"
                            "-DwxWidgets_CONFIG_EXECUTABLE=${fake}/wx-config"
                    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \n]+" " " said "${output}")
    if(expected STREQUAL "")
        if(failed OR NOT said MATCHES "found suitable version \"${version}\"")
            message(FATAL_ERROR "wxWidgets ${version}, of the series pinned, was not taken:\n${output}")
        endif()
    elseif(NOT failed)
        message(FATAL_ERROR "the build was configured against wxWidgets ${version}:\n${output}")
    elseif(NOT said MATCHES "${expected}")
        message(FATAL_ERROR "wxWidgets ${version} was refused without saying \"${expected}\":\n${output}")
    endif()
    if(expected STREQUAL "")
        message(STATUS "wxWidgets ${version}: taken")
    else()
        message(STATUS "wxWidgets ${version}: refused, saying \"${expected}\"")
    endif()
    file(REMOVE_RECURSE "${fake}")
endforeach()
