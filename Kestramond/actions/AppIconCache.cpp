#include "Kestramond/actions/AppIconCache.h"

#include <cstdio>
#include <utility>

#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/Url.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

constexpr int kIconPixels = 512;

// The workspace's icon of the installed app, rasterised; none when no app has the identifier.
std::optional<AppIconCache::Image> renderAppIcon(const std::string& bundleId) {
    auto& workspace = platform::Workspace::shared();
    auto url = workspace.urlForApplication(bundleId);
    if (!url) return std::nullopt;
    auto path = platform::url::filePath(*url);
    if (!path) return std::nullopt;
    return AppIconCache::rasterised(workspace.iconForFile(path->string()), kIconPixels);
}

// The pixels to draw from: the image's own, else its largest representation's.
std::shared_ptr<const platform::drawing::Bitmap> sourcePixels(const AppIconCache::Image& image) {
    if (image.bitmap) return image.bitmap;
    std::shared_ptr<const platform::drawing::Bitmap> best;
    for (const auto& rep : image.representations)
        if (rep.bitmap && (!best || rep.bitmap->width > best->width)) best = rep.bitmap;
    return best;
}

}  // namespace

SharedCache<std::string, AppIconCache::Image>& AppIconCache::cache() {
    static auto& shared = *[] {
        auto* made = new SharedCache<std::string, Image>;
        platform::ResetHooks::add("AppIconCache", [made] { made->removeAll(); });
        return made;
    }();
    return shared;
}

std::optional<AppIconCache::Image> AppIconCache::icon(const std::string& bundleId) {
    if (auto cached = cache().value(bundleId)) return cached;
    auto& clock = platform::Clock::shared();
    const double started = clock.uptime();
    auto rendered = renderAppIcon(bundleId);  // outside the lock
    if (!rendered) return std::nullopt;
    cache().set(*rendered, bundleId);
    const double ms = (clock.uptime() - started) * 1000;
    DebugLog::write([&] {
        char cost[32];
        std::snprintf(cost, sizeof cost, "%.1fms", ms);
        return "[ICON] miss " + bundleId + " " + cost;
    });
    return rendered;
}

AppIconCache::Image AppIconCache::rasterised(const Image& image, int px) {
    Image source = image;
    source.bitmap = sourcePixels(image);
    Image out = Image::blank({px / 2.0, px / 2.0}, image.description);
    for (const int side : {128, 256, 512}) {
        if (side > px) break;
        platform::drawing::RenderSurface surface({double(side), double(side)}, 1);
        auto& context = surface.context();
        context.save();
        context.setBlendMode(platform::drawing::BlendMode::copy);
        context.drawImage(source, {0, 0, double(side), double(side)});
        context.restore();
        auto pixels = std::make_shared<const platform::drawing::Bitmap>(surface.bitmap());
        if (pixels->width != side || pixels->height != side) continue;
        out.representations.push_back({side, side, std::move(pixels)});
    }
    if (out.representations.empty()) return image;
    out.bitmap = out.representations.back().bitmap;
    out.scale = out.bitmap->width / out.size.width;
    return out;
}

void AppIconCache::prewarm(const std::vector<std::string>& bundleIds) {
    std::vector<std::string> missing;
    for (const auto& id : bundleIds)
        if (!cache().value(id)) missing.push_back(id);
    if (missing.empty()) return;
    platform::GlobalQueue::async(platform::QualityOfService::utility, [missing] {
        std::vector<std::pair<std::string, Image>> rendered;
        for (const auto& id : missing)
            if (auto icon = renderAppIcon(id)) rendered.emplace_back(id, std::move(*icon));
        platform::MainQueue::async([rendered = std::move(rendered)] {
            for (const auto& [id, icon] : rendered)
                if (!cache().value(id)) cache().set(icon, id);
            DebugLog::write("[PREWARM] " + std::to_string(rendered.size()) + " app icons cached");
        });
    });
}

}  // namespace kestramond
