#pragma once

// The icon lookups the pill faces need that have no cache of their own yet: the window command
// names. App icons come from `AppIconCache`, favicons from `FaviconCache`.

#include <string>

namespace kestramond {

struct FaceIconSources {
    // Whether the text names a window command.
    static bool isWindowCommand(const std::string& raw);
};

}  // namespace kestramond
