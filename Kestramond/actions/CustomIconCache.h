#pragma once

// Process-wide caches of the pill icons: a custom icon file's image by its path, and whether a
// name is a known symbol. Each question is answered once per distinct string (a failed load is
// remembered as none, for good); any thread, the lock guarding only the map, never a load.

#include <optional>
#include <string>

#include "Kestramond/log/SharedCache.h"
#include "Platform/drawing/Image.h"

namespace kestramond {

struct CustomIconCache {
    using Image = platform::drawing::Image;

    // Configuration changes empty it.
    static SharedCache<std::string, std::optional<Image>>& cache();
    // The image in that file, or none when it is missing or not an image.
    static std::optional<Image> icon(const std::string& path);
};

struct SFSymbolCache {
    static SharedCache<std::string, bool>& validity();
    // Whether the system knows a symbol of that name; the empty name is none and not cached.
    static bool isValid(const std::string& name);
};

}  // namespace kestramond
