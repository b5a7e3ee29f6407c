#include "Kestramond/view/faces/FaceIconSources.h"

#include <algorithm>
#include <memory>

#include "Kestramond/windows/WindowCommand.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

std::map<std::string, FaceIconSources::Image>& FaceIconSources::appIcons() {
    static auto& table = *[] {
        auto* made = new std::map<std::string, Image>;
        platform::ResetHooks::add("FaceIconSources.appIcons", [made] { made->clear(); });
        return made;
    }();
    return table;
}

std::map<std::string, FaceIconSources::Image>& FaceIconSources::favicons() {
    static auto& table = *[] {
        auto* made = new std::map<std::string, Image>;
        platform::ResetHooks::add("FaceIconSources.favicons", [made] { made->clear(); });
        return made;
    }();
    return table;
}

int& FaceIconSources::faviconGeneration() {
    static int& generation = *[] {
        auto* made = new int(0);
        platform::ResetHooks::add("FaceIconSources.faviconGeneration", [made] { *made = 0; });
        return made;
    }();
    return generation;
}

std::optional<FaceIconSources::Image> FaceIconSources::appIcon(const std::string& bundleId) {
    const auto found = appIcons().find(bundleId);
    if (found == appIcons().end()) return std::nullopt;
    return found->second;
}

std::optional<FaceIconSources::Image> FaceIconSources::favicon(const std::string& url) {
    const auto found = favicons().find(url);
    if (found == favicons().end()) return std::nullopt;
    return found->second;
}

bool FaceIconSources::isWindowCommand(const std::string& raw) {
    return WindowCommands::fromRawValue(raw).has_value();
}

FaceIconSources::Image FaceIconSources::rasterised(const Image& image, int px) {
    // The source's first pixel colours every size: enough for a picture the faces only place.
    std::uint32_t fill = 0xFF808080u;
    if (image.bitmap && !image.bitmap->pixels.empty()) fill = image.bitmap->pixels.front();
    Image out = Image::blank({px / 2.0, px / 2.0}, image.description);
    for (const int side : {128, 256, 512}) {
        if (side > px) break;
        auto bitmap = std::make_shared<platform::drawing::Bitmap>(side, side);
        std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), fill);
        out.representations.push_back({side, side, bitmap});
    }
    if (out.representations.empty()) return image;
    out.bitmap = out.representations.back().bitmap;
    out.scale = 2;
    return out;
}

}  // namespace kestramond
