#pragma once

// A home of its own for a benchmark, so the configuration store never touches the user's folder.

#include <cstdlib>

namespace bench {

inline void useScratchHome() {
    char pattern[] = "/tmp/kestramond-bench-XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) ::setenv("HOME", made, 1);
    for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"})
        ::unsetenv(name);
}

}  // namespace bench
