#pragma once

// A home of its own for a benchmark, so the configuration store and the caches never touch the
// user's folder. Every home of one run lives under one temporary folder, removed at exit.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

// Makes a fresh, empty home, points HOME at it and drops the XDG overrides.
inline std::filesystem::path useScratchHome() {
    static const std::filesystem::path root = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kestramond-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        static const std::filesystem::path made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return made;
    }();
    static int count = 0;
    const std::filesystem::path home = root / ("home-" + std::to_string(++count));
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        ::unsetenv(name);
    return home;
}

}  // namespace bench
