#pragma once

// Whether this is a developer build, which folder holds the user's files, and the program's own
// bundle identifier. The first two are worked out once per process, on first use, and are then
// fixed; any thread may read them.

#include <filesystem>
#include <string>

namespace kestramond {

struct AppPaths {
    static bool isDevBuild();
    // home / ".config/kestramond-alpha": the ordinary build's folder.
    static std::filesystem::path alphaConfigDir();
    // The developer folder in a developer build (seeded once from the plain folder), otherwise
    // `alphaConfigDir()`. Nothing here creates the folder itself.
    static std::filesystem::path configDir();
    // The main bundle's identifier, "com.kestramond.app" when it has none.
    static std::string ownBundleIdentifier();
};

}  // namespace kestramond
