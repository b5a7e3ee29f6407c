# Shared compile options and the helpers that turn folders into targets.

function(kestramond_target_options target)
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    # GCC 12 at -O2 reports inlined std::string and std::optional copies as out of bounds,
    # overflowing or uninitialised (known false positives); the test build keeps these warnings.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
       AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                               -Wno-maybe-uninitialized)
    endif()
    if(KESTRAMOND_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # GCC collects its garbage from 128 MB on; a batch of 32 sources grows far beyond, and
    # collecting from 512 MB on costs about 8 % less CPU for a fifth more peak memory (1.8 GB).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE --param=ggc-min-expand=200
                               --param=ggc-min-heapsize=524288)
    endif()
    if(KESTRAMOND_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=address,undefined
                               -fno-sanitize-recover=all -fno-omit-frame-pointer)
        # GCC's checks on every pointer use (null, alignment, object size, pointer overflow)
        # cost a third of the library's compile time, and AddressSanitizer already checks each
        # access. The rest of UndefinedBehaviorSanitizer stays; clang's fuzz build keeps all.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PUBLIC
                                   -fno-sanitize=null,alignment,object-size,pointer-overflow)
        endif()
        target_link_options(${target} PUBLIC -fsanitize=address,undefined
                            -fno-sanitize-recover=all)
    else()
        # The stall tracer walks the main thread's frame-pointer chain.
        target_compile_options(${target} PUBLIC -fno-omit-frame-pointer)
    endif()
endfunction()

# Several sources compiled as one unit: most of a unit's cost is the headers it parses and the
# inline and template code it emits again, so batching them is the largest saving in a cold
# build (32 sources a batch cost about half of what four batches of 8 do; 64 a fifth less again
# than two of 32, at about 1.5 to 2.5 GB of compiler memory). A target's sources are split into
# batches of equal size, at most <batch> each, so no batch of a few sources parses the headers
# for little. A test program takes up to 48 sources in one unit. The batch files include their
# sources by paths relative to the source folder, so the compiler cache serves any clone of the
# tree. While iterating on one file, a smaller batch (-DKESTRAMOND_UNITY_BATCH=8) recompiles
# less after each edit.
# kestramond_unity_sources(<out-var> <name> <batch> <sources...>)
set(KESTRAMOND_UNITY_BATCH 64 CACHE STRING "Sources per unity batch of a library, at most")
set(KESTRAMOND_UNITY_TEST_BATCH 48 CACHE STRING "Sources per unity batch of a test program, at most")
function(kestramond_unity_sources out name batch)
    set(sources ${ARGN})
    if(NOT KESTRAMOND_UNITY)
        set(${out} ${sources} PARENT_SCOPE)
        return()
    endif()
    list(SORT sources)
    # Equal batches: as few as <batch> allows, the sources spread evenly over them.
    set(inside 0)
    foreach(src IN LISTS sources)
        if(NOT IS_ABSOLUTE "${src}")
            set(src "${CMAKE_SOURCE_DIR}/${src}")
        endif()
        file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${src}")
        if(NOT rel MATCHES "^\\.\\.")
            math(EXPR inside "${inside} + 1")
        endif()
    endforeach()
    if(inside GREATER 0)
        math(EXPR batches "(${inside} + ${batch} - 1) / ${batch}")
        math(EXPR batch "(${inside} + ${batches} - 1) / ${batches}")
    endif()
    set(result)
    set(content)
    set(count 0)
    set(index 0)
    foreach(src IN LISTS sources)
        if(NOT IS_ABSOLUTE "${src}")
            set(src "${CMAKE_SOURCE_DIR}/${src}")
        endif()
        file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${src}")
        if(rel MATCHES "^\\.\\.")
            list(APPEND result "${src}")  # outside the tree: compiled alone
            continue()
        endif()
        string(APPEND content "#include \"${rel}\"\n")
        math(EXPR count "${count} + 1")
        if(count EQUAL batch)
            set(file "${CMAKE_BINARY_DIR}/unity/${name}_${index}.cpp")
            file(CONFIGURE OUTPUT "${file}" CONTENT "${content}")
            list(APPEND result "${file}")
            math(EXPR index "${index} + 1")
            set(content)
            set(count 0)
        endif()
    endforeach()
    if(count GREATER 0)
        set(file "${CMAKE_BINARY_DIR}/unity/${name}_${index}.cpp")
        file(CONFIGURE OUTPUT "${file}" CONTENT "${content}")
        list(APPEND result "${file}")
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Test programs' own code is compiled without optimisation: it runs briefly and only once, so
# the compile time spent optimising it is never paid back. The libraries keep the build's level.
# It also keeps only line tables for debugging and leaves the undefined-behaviour checks to the
# code under test: together they cost a third of a test unit's compile time. So too
# AddressSanitizer's scope checks (each local poisoned as its block ends), which a test body's
# many temporaries made a tenth to a fifth of what remained (`app_menu_tests` 30.1 -> 24.6 CPU s,
# `app_usage_tests` 14.9 -> 13.3). Its heap, global and stack bounds checks stay, and the
# libraries keep every check.
function(kestramond_test_code target)
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        target_compile_options(${target} PRIVATE -O0 -g1)
    endif()
    if(KESTRAMOND_SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=undefined
                               -fno-sanitize-address-use-after-scope)
    endif()
    kestramond_asan_calls(${target})
endfunction()

# AddressSanitizer checks every access through a call into its run-time instead of inline code:
# the same checks, a tenth less code to generate (about 15 % less compile time). The test
# programs' own code and the application library take it; the drawing and simulated-desktop
# libraries, where the tests spend their time, keep the inline checks (with the calls they ran
# the slowest test programs up to 87 % longer).
function(kestramond_asan_calls target)
    if(KESTRAMOND_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE --param=asan-instrumentation-with-call-threshold=0)
    endif()
endfunction()

# A static library, or a shared one with KESTRAMOND_SHARED_LIBS (the test builds: fifty test
# programs each carrying the whole application cost minutes of linking and gigabytes of disk);
# `kestramond_library(<name> STATIC ...)` stays static. A folder with no code yet still gets its
# target.
function(kestramond_library name)
    set(sources ${ARGN})
    set(kind STATIC)
    if(KESTRAMOND_SHARED_LIBS)
        set(kind SHARED)
    endif()
    if(sources AND "${ARGV1}" STREQUAL "STATIC")
        list(POP_FRONT sources)
        set(kind STATIC)
    endif()
    if(NOT sources)
        set(empty "${CMAKE_BINARY_DIR}/empty/${name}.cpp")
        file(WRITE "${empty}" "// ${name} has no code yet.\n")
        set(sources "${empty}")
    endif()
    kestramond_unity_sources(sources ${name} ${KESTRAMOND_UNITY_BATCH} ${sources})
    add_library(${name} ${kind} ${sources})
    kestramond_target_options(${name})
    if(KESTRAMOND_SHARED_LIBS)
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        # A library calls its own copies of the inline and template functions it compiled.
        # Otherwise a test program, which links without position independence and compiles its
        # own code at -O0, lends every library its unoptimised copies: the pixel words' element
        # by element construction and destruction loops were a quarter of a drawing program's CPU.
        target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
    endif()
    # One precompiled header for every library, so they all compile with -pthread (GLib's flags
    # bring it to some; it defines a macro the header would otherwise disagree on).
    if(NOT TARGET LibraryPch)
        add_library(LibraryPch OBJECT "${CMAKE_SOURCE_DIR}/cmake/pch.cpp")
        kestramond_target_options(LibraryPch)
        target_compile_options(LibraryPch PRIVATE -pthread)
        target_link_libraries(LibraryPch PUBLIC nlohmann_json::nlohmann_json)
        if(KESTRAMOND_SHARED_LIBS)
            set_target_properties(LibraryPch PROPERTIES POSITION_INDEPENDENT_CODE ON)
        endif()
        target_precompile_headers(LibraryPch PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch.h")
    endif()
    target_compile_options(${name} PRIVATE -pthread)
    target_precompile_headers(${name} REUSE_FROM LibraryPch)
endfunction()

# The longest test programs and how long each took in scripts/test on 2 cores (seconds, beside
# the real-process programs), so that ctest starts them first and none starts late and runs alone
# at the end; after a run ctest goes by its own timings.
set(KESTRAMOND_TEST_COSTS
    app_menu_tests 87 app_diagnostics_tests 70 app_x11_panels_tests 57 platform_x11_tests 49
    app_frametiming_tests 43 app_x11_ring_tests 41 app_x11_desktop_tests 34 app_settings_tests 30
    app_editor_tests 29 app_panel_tests 28 platform_goo_tests 25 app_damage_tests 24
    app_phone_tests 20 app_tours_tests 20 app_arrange_tests 19 app_shell_tests 16
    app_overlays_tests 15 app_windows_tests 10)

# tests/<module>/<folder>/*.cpp becomes the GoogleTest program <module>_<folder>_tests.
function(kestramond_test_folders)
    add_library(TestPch OBJECT "${CMAKE_SOURCE_DIR}/cmake/pch_tests.cpp")
    kestramond_target_options(TestPch)
    target_link_libraries(TestPch PUBLIC GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
    target_precompile_headers(TestPch PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch_tests.h")
    kestramond_test_code(TestPch)
    # Relative to the build folder, where the tests run, so the compiler cache serves any clone.
    file(RELATIVE_PATH fixtures "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}/tests/fixtures")
    set(KESTRAMOND_FIXTURES_DEFINE "KESTRAMOND_FIXTURES_DIR=\"${fixtures}\"")
    target_compile_definitions(TestPch PRIVATE ${KESTRAMOND_FIXTURES_DEFINE})
    # The application's test programs share one of their own, with what they all link.
    add_library(AppTestPch OBJECT "${CMAKE_SOURCE_DIR}/cmake/pch_app_tests.cpp")
    kestramond_target_options(AppTestPch)
    target_link_libraries(AppTestPch PUBLIC KestramondApp PlatformTesting GTest::gtest GTest::gmock)
    target_precompile_headers(AppTestPch PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch_app_tests.h")
    kestramond_test_code(AppTestPch)
    target_compile_definitions(AppTestPch PRIVATE ${KESTRAMOND_FIXTURES_DEFINE})

    # A library that starts a thread as it loads: the real-process tests preload it.
    add_library(kestramond_thread_at_load SHARED "${CMAKE_SOURCE_DIR}/tests/preload/ThreadAtLoad.cpp")
    target_link_libraries(kestramond_thread_at_load PRIVATE Threads::Threads)

    file(GLOB modules LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/tests/*")
    foreach(module_dir IN LISTS modules)
        if(NOT IS_DIRECTORY "${module_dir}")
            continue()
        endif()
        get_filename_component(module "${module_dir}" NAME)
        if(module STREQUAL "core")
            set(link KestramondCore)
        elseif(module STREQUAL "platform")
            set(link PlatformTesting PlatformSim Platform)
        elseif(module STREQUAL "app")
            set(link KestramondApp PlatformTesting)
        else()
            continue()
        endif()
        file(GLOB folders LIST_DIRECTORIES true "${module_dir}/*")
        foreach(folder_dir IN LISTS folders)
            if(NOT IS_DIRECTORY "${folder_dir}")
                continue()
            endif()
            get_filename_component(folder "${folder_dir}" NAME)
            file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder_dir}/*.cpp")
            if(NOT sources)
                continue()
            endif()
            # The application's test programs load with the floors' hooks filled in, as the
            # program fills them in at launch.
            if(module STREQUAL "app")
                list(APPEND sources "${CMAKE_SOURCE_DIR}/tests/app/FloorHooks.cpp")
            endif()
            set(target "${module}_${folder}_tests")
            kestramond_unity_sources(sources ${target} ${KESTRAMOND_UNITY_TEST_BATCH} ${sources})
            add_executable(${target} ${sources})
            kestramond_target_options(${target})
            if(module STREQUAL "app")
                target_precompile_headers(${target} REUSE_FROM AppTestPch)
            else()
                target_precompile_headers(${target} REUSE_FROM TestPch)
            endif()
            kestramond_test_code(${target})
            target_link_libraries(${target} PRIVATE ${link} GTest::gtest GTest::gmock
                                  GTest::gtest_main)
            # Only the X11 folders link the X11 backend (and run an Xvfb of their own).
            if(folder MATCHES "x11")
                target_link_libraries(${target} PRIVATE PlatformX11 PlatformX11Testing)
            endif()
            # The freedesktop folder reads desktop entries and icon themes written by its tests,
            # and stands a panel's and a portal's stand-ins on a bus of its own (sd-bus).
            if(folder MATCHES "freedesktop")
                target_link_libraries(${target} PRIVATE PlatformFreedesktop PkgConfig::SYSTEMD)
            endif()
            # The accessibility bus folders start a bus of their own and real apps on it.
            if(folder MATCHES "atspi")
                target_link_libraries(${target} PRIVATE PlatformAtspi PlatformAtspiTesting)
            endif()
            # The Wayland folders link the Wayland backend (and run a headless Sway of their own,
            # and stand-ins of the desktop's services on a bus of their own: sd-bus).
            if(folder MATCHES "wayland")
                target_link_libraries(${target} PRIVATE PlatformWayland PlatformWaylandTesting
                                      PkgConfig::SYSTEMD)
            endif()
            # The Linux services' folders link them and sd-bus (their stand-ins speak it).
            if(folder MATCHES "linux")
                target_link_libraries(${target} PRIVATE PlatformLinux PkgConfig::SYSTEMD)
            endif()
            target_compile_definitions(${target} PRIVATE ${KESTRAMOND_FIXTURES_DEFINE})
            # libx265's own leaks are not ours (scripts/lsan.supp).
            set(properties ENVIRONMENT
                "KESTRAMOND_UNDER_TEST=1\\;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp")
            # Tests that start real Kestramond processes start first and may run beside the other
            # programs (each test has a home, a temporary folder and an X server of its own; the
            # program's guard leaves copies in other homes alone), but never beside each other:
            # a sanitized copy starved of CPU takes its real-time turns (dwells, releases) late.
            # scripts/test runs them, by their label, ahead of the others in priority. They find
            # the executable relative to the build folder.
            if(folder MATCHES "realprocess")
                list(APPEND properties COST 1000 RESOURCE_LOCK kestramond_real_processes
                     LABELS realprocess)
                add_dependencies(${target} Kestramond kestramond_thread_at_load)
                target_compile_definitions(${target} PRIVATE KESTRAMOND_EXECUTABLE="./Kestramond"
                    KESTRAMOND_THREAD_AT_LOAD="./libkestramond_thread_at_load.so")
            endif()
            # A fresh clone has no timings yet, and ctest starts programs of equal cost in the
            # order it lists them: a long one could start last and run alone at the end.
            list(FIND KESTRAMOND_TEST_COSTS ${target} cost_at)
            if(cost_at GREATER_EQUAL 0)
                math(EXPR cost_at "${cost_at} + 1")
                list(GET KESTRAMOND_TEST_COSTS ${cost_at} cost)
                list(APPEND properties COST ${cost})
            endif()
            # A program runs all its tests in one process: starting a sanitized process costs
            # more than most tests. KESTRAMOND_TEST_EACH_ALONE gives every test its own.
            if(KESTRAMOND_TEST_EACH_ALONE)
                gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                                     PROPERTIES ${properties})
            else()
                add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
                set_tests_properties(${target} PROPERTIES ${properties})
            endif()
        endforeach()
    endforeach()
endfunction()

# bench/*.cpp becomes the Google Benchmark program bench_kestramond.
function(kestramond_benchmarks)
    # One program for every benchmark: compiled in batches, it costs a fraction of one program
    # per benchmark. `--benchmark_filter` picks some.
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
    set(target bench_kestramond)
    kestramond_unity_sources(sources ${target} ${KESTRAMOND_UNITY_TEST_BATCH} ${sources})
    add_executable(${target} ${sources})
    kestramond_target_options(${target})
    # The test build only keeps it compiling, warnings as errors; it is timed in the run build.
    # KESTRAMOND_BENCH_WERROR makes its warnings errors in a build whose others are not.
    kestramond_test_code(${target})
    if(KESTRAMOND_BENCH_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_link_libraries(${target} PRIVATE KestramondApp PlatformX11 PlatformX11Testing
                          PlatformAtspiTesting PlatformWayland PlatformWaylandTesting
                          PlatformLinux PkgConfig::SYSTEMD benchmark::benchmark)
endfunction()

# The program's relative relocations (one for every pointer in its vtables and constant tables)
# packed into a bitmap instead of a 24-byte record each: the loader applies the same relocations,
# but the table it reads at launch shrinks from hundreds of kilobytes to a few and stays off the
# resident pages. Only where a program so linked really starts: mold before 1.11 packs them
# without the C library's version mark and the loader refuses the program; GNU ld (a few seconds
# more) links it then. Not in the sanitized and fuzzing builds.
function(kestramond_packed_relocations target)
    if(KESTRAMOND_SANITIZE OR KESTRAMOND_FUZZ)
        return()
    endif()
    include(CheckCXXSourceRuns)
    set(source "static const char* const kNames[] = {\"a\", \"b\"};
int main(int argc, char**) { return kNames[argc - 1][0] == 'a' ? 0 : 1; }
")
    set(CMAKE_REQUIRED_QUIET ON)
    set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,-z,pack-relative-relocs)
    if(MOLD_PROGRAM)
        list(PREPEND CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=mold)
    endif()
    check_cxx_source_runs("${source}" KESTRAMOND_PACKED_RELOCS_RUN)
    if(KESTRAMOND_PACKED_RELOCS_RUN)
        target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
        return()
    endif()
    set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
    check_cxx_source_runs("${source}" KESTRAMOND_PACKED_RELOCS_RUN_BFD)
    if(KESTRAMOND_PACKED_RELOCS_RUN_BFD)
        target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
    endif()
endfunction()
