#pragma once

// The icon lookups the pill faces need that have no cache of their own yet: favicons by URL and
// the window command names. App icons come from `AppIconCache`, the favicon generation from
// `FaviconCache`. Tests fill the table; main thread; emptied between tests.

#include <map>
#include <optional>
#include <string>

#include "Platform/drawing/Image.h"

namespace kestramond {

struct FaceIconSources {
    using Image = platform::drawing::Image;

    static std::map<std::string, Image>& favicons();

    static std::optional<Image> favicon(const std::string& url);
    // Whether the text names a window command.
    static bool isWindowCommand(const std::string& raw);
};

}  // namespace kestramond
