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
