#pragma once

// The icon lookups the pill faces need from the action executors that are not built yet: app
// icons by bundle id, favicons by URL, the window command names, and the rendering of a
// workspace icon into the sizes the faces pick from. Tests fill the tables; main thread;
// emptied between tests.

#include <map>
#include <optional>
#include <string>

#include "Platform/drawing/Image.h"

namespace kestramond {

struct FaceIconSources {
    using Image = platform::drawing::Image;

    static std::map<std::string, Image>& appIcons();
    static std::map<std::string, Image>& favicons();

    static std::optional<Image> appIcon(const std::string& bundleId);
    static std::optional<Image> favicon(const std::string& url);
    // Raised by one each time a fetched favicon is stored; faces showing favicons compare it.
    static int& faviconGeneration();
    // Whether the text names a window command.
    static bool isWindowCommand(const std::string& raw);
    // The image drawn into square bitmaps 128, 256 and 512 pixels wide (those not above px),
    // px / 2 points on a side; the image itself when none fits.
    static Image rasterised(const Image& image, int px);
};

}  // namespace kestramond
