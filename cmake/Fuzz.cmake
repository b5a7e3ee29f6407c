# libFuzzer targets: tests/fuzz/<name>.cpp becomes fuzz_<name>, and `fuzz_all` builds them all.
# Only in the clang build scripts/fuzz makes (build/fuzz), where every library is compiled with
# the fuzzer's coverage instrumentation (-fsanitize=fuzzer-no-link) and ASan+UBSan.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KESTRAMOND_FUZZ needs clang (libFuzzer); see scripts/fuzz")
endif()

add_custom_target(fuzz_all)
file(GLOB fuzz_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp")
foreach(src IN LISTS fuzz_sources)
    get_filename_component(name "${src}" NAME_WE)
    set(target "fuzz_${name}")
    add_executable(${target} "${src}")
    kestramond_target_options(${target})
    target_link_libraries(${target} PRIVATE KestramondApp)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_all ${target})
endforeach()
