# The facts of the build the Debug tab shows, fixed when the build is configured: the source
# revision, the time and message of the last commit (from git when the source is a checkout)
# and the time of the first configure at that revision. Written to a generated header only
# Kestramond/log/BuildInfo.cpp includes.

set(build_info_revision "unknown")
set(build_info_date "")
set(build_info_message "")
find_package(Git QUIET)
# A git answer into `var`, kept as it was when git cannot answer.
function(build_info_git var)
    execute_process(COMMAND "${GIT_EXECUTABLE}" ${ARGN} WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                    OUTPUT_VARIABLE out RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    if(rc EQUAL 0)
        set(${var} "${out}" PARENT_SCOPE)
    endif()
endfunction()
if(GIT_FOUND AND EXISTS "${CMAKE_SOURCE_DIR}/.git")
    build_info_git(build_info_revision rev-parse --short=12 HEAD)
    build_info_git(build_info_date log -1 --format=%cI)
    build_info_git(build_info_message log -1 --format=%B)
endif()
string(TIMESTAMP build_info_built "%Y-%m-%d %H:%M:%S UTC" UTC)

# As C++ string literal contents.
function(build_info_escape var)
    set(text "${${var}}")
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\r" "" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()
foreach(v build_info_revision build_info_date build_info_message build_info_built)
    build_info_escape(${v})
endforeach()

set(build_info_header "${CMAKE_BINARY_DIR}/generated/BuildInfoGenerated.h")
set(build_info_facts "// Generated at configure time.\n#pragma once\n")
string(APPEND build_info_facts "#define KESTRAMOND_BUILD_REVISION \"${build_info_revision}\"\n")
string(APPEND build_info_facts "#define KESTRAMOND_BUILD_COMMIT_DATE \"${build_info_date}\"\n")
string(APPEND build_info_facts "#define KESTRAMOND_BUILD_COMMIT_MESSAGE \"${build_info_message}\"\n")
# The configure time comes last and alone does not rewrite the header: a reconfigure with the
# same revision keeps the first configure's time, so it recompiles and relinks nothing (a new
# header would relink every program the application library goes into).
set(build_info_keep FALSE)
if(EXISTS "${build_info_header}")
    file(READ "${build_info_header}" build_info_old)
    string(LENGTH "${build_info_facts}" build_info_facts_length)
    string(SUBSTRING "${build_info_old}" 0 ${build_info_facts_length} build_info_old_facts)
    if(build_info_old_facts STREQUAL build_info_facts)
        set(build_info_keep TRUE)
    endif()
endif()
if(NOT build_info_keep)
    file(WRITE "${build_info_header}"
         "${build_info_facts}#define KESTRAMOND_BUILD_BUILT_AT \"${build_info_built}\"\n")
endif()
