# Sourced by the other scripts: paths and the compiler cache.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# KESTRAMOND_JOBS caps parallel compiles (several builds sharing one machine).
JOBS="${KESTRAMOND_JOBS:-$(nproc)}"
# A clean clone in another folder reuses the cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"

configure() { # configure <build-dir> <cmake args...>
    local dir="$1"; shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# The test variant's configuration, shared by scripts/test and scripts/build-cost. It keeps the
# benchmark program compiling too, warnings as errors (timed in the run build): this build has
# all its libraries anyway, where the thread-sanitizer build would compile the Wayland backend
# for it alone.
configure_test() { # configure_test <build-dir> <more cmake args...>
    local dir="$1"; shift
    configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -Og" \
        -DKESTRAMOND_SANITIZE=ON -DKESTRAMOND_WERROR=ON -DKESTRAMOND_DEVELOPER_BUILD=OFF \
        -DKESTRAMOND_SHARED_LIBS=ON -DKESTRAMOND_BENCH=ON "$@"
}

# The thread-sanitizer build's test programs (scripts/test-tsan), longest first (their run time
# under the sanitizer), so that none starts last and runs alone; the build compiles only what
# they link.
TSAN_TARGETS=(app_editor_tests platform_x11_tests app_phone_tests app_feel_tests app_dials_tests
              app_usage_tests app_triggers_tests app_insights_tests platform_linux_tests
              platform_display_tests app_trackpad_tests platform_atspi_tests app_log_tests
              app_windowthreads_tests platform_network_tests platform_runtime_tests
              app_audio_tests platform_eventtap_tests platform_input_tests)
configure_tsan() { # configure_tsan <build-dir> <more cmake args...>
    local dir="$1"; shift
    configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -Og" \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DKESTRAMOND_SANITIZE=OFF \
        -DKESTRAMOND_WERROR=OFF -DKESTRAMOND_BENCH=OFF -DKESTRAMOND_DEVELOPER_BUILD=OFF "$@"
}

# phase <name>: prints the wall and CPU seconds (user + sys of the children waited for) since the
# previous call, or since the script started, so a cold run reads per phase on a busy machine.
_phase_wall=$(date +%s)
_phase_cpu=0
_phase_file=$(mktemp)
trap 'rm -f "$_phase_file"' EXIT
phase() {
    local now cpu
    now=$(date +%s)
    times >"$_phase_file"  # in this shell: a subshell has no children of its own
    cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
                         printf "%.0f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$_phase_file")
    echo "$1: wall $((now - _phase_wall)) s, CPU $((cpu - _phase_cpu)) s"
    _phase_wall=$now
    _phase_cpu=$cpu
}
