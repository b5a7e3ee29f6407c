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

# The test variant's configuration, shared by scripts/test and scripts/build-cost. The
# benchmarks are kept compiling by scripts/test-tsan, whose build has their libraries anyway.
configure_test() { # configure_test <build-dir> <more cmake args...>
    local dir="$1"; shift
    configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -Og" \
        -DKESTRAMOND_SANITIZE=ON -DKESTRAMOND_WERROR=ON -DKESTRAMOND_DEVELOPER_BUILD=OFF \
        -DKESTRAMOND_SHARED_LIBS=ON -DKESTRAMOND_BENCH=OFF "$@"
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
