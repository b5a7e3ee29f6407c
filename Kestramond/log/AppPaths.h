#pragma once

// Whether this is a developer build, and which folder holds the user's files. Each value is
// worked out once per process, on first use, and is then fixed; any thread may read them.

#include <filesystem>

namespace kestramond {

struct AppPaths {
    static bool isDevBuild();
    // home / ".config/kestramond-alpha": the ordinary build's folder.
    static std::filesystem::path alphaConfigDir();
    // The developer folder in a developer build (seeded once from the plain folder), otherwise
    // `alphaConfigDir()`. Nothing here creates the folder itself.
    static std::filesystem::path configDir();
};

}  // namespace kestramond
