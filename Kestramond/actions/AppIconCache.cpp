/*
 * Turns a bundle identifier into a fixed bitmap icon through two layers: a cache keyed by
 * identifier, and a table keyed by a hash of the icon's smallest side, through which apps with
 * identical pictures share bitmaps. A lookup tries the cache, then renders, shares and stores. A
 * request for more pixels adds a side to the copy and updates both layers. The code relies on
 * representations staying sorted: the first one identifies a copy and the last one gives its
 * largest size. Icons are drawn without holding the table's lock, so two threads can render the
 * same icon at once.
 */
#include "Kestramond/actions/AppIconCache.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <unordered_map>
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

using AppIconImage = AppIconCache::Image;

// The points an icon stands for, whatever sides it holds.
constexpr double kAppIconPoints = 256;

// Relies on the smallest-first order, so the last side is the largest; 0 for an icon without
// sides.
int appIconLargest(const AppIconImage& icon) {
    return icon.representations.empty() ? 0 : icon.representations.back().pixelsWide;
}

// `icon` with the workspace's icon of the installed app among its sides, drawn `side` pixels
// square from the icon it has nearest that size; none when no app has the identifier.
std::optional<AppIconImage> appIconDrawn(const AppIconImage& icon, const std::string& bundleId,
                                         int side, const std::string& description) {
    // The app must resolve to a URL that is also a file path. Failing either, or failing to draw
    // the source at this side, gives none.
    auto& workspace = platform::Workspace::shared();
    auto url = workspace.urlForApplication(bundleId);
    if (!url) return std::nullopt;
    auto path = platform::url::filePath(*url);
    if (!path) return std::nullopt;
    return AppIconCache::withSide(icon, workspace.iconForFileAt(path->string(), side), side,
                                  description);
}

// The first copy of an app's icon; none when no app has the identifier.
std::optional<AppIconImage> renderAppIcon(const std::string& bundleId) {
    return appIconDrawn(AppIconImage{}, bundleId, AppIconCache::kFirstSide, "icon " + bundleId);
}

// A print of a copy's smallest side: apps whose icons are one picture print alike.
std::uint64_t appIconPrint(const AppIconImage& icon) {
    // Reads the first representation unchecked, so the icon must have at least one. share() tests
    // for that, and the sized icon() gets here only after covers() said no, which it never does
    // for an empty icon.
    const auto& bitmap = *icon.representations.front().bitmap;
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    // Feeds each word in a byte at a time, lowest byte first, so the print does not depend on the
    // machine's byte order.
    auto take = [&hash](std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 0xFFu;
            hash *= 1099511628211ull;
        }
    };
    // The dimensions go in before the pixels, so the same run of pixels in another shape, such as
    // 2 x 8 against 4 x 4, gives the hash different input.
    take(static_cast<std::uint32_t>(bitmap.width));
    take(static_cast<std::uint32_t>(bitmap.height));
    for (const std::uint32_t word : bitmap.pixels) take(word);
    return hash;
}

// The copy each picture has, by its print: the one every app of that picture shares.
struct AppIconCopies {
    // Guards byPrint. Entries are handed out as copies, so no reference into the map outlives the
    // lock.
    std::mutex lock;
    std::unordered_map<std::uint64_t, AppIconImage> byPrint;

    static AppIconCopies& shared() {
        static auto& copies = *[] {
            auto* made = new AppIconCopies;
            platform::ResetHooks::add("AppIconCopies", [made] {
                // Declared before the guard and therefore destroyed after it: the old images are
                // freed once the lock is released.
                std::unordered_map<std::uint64_t, AppIconImage> emptied;
                std::lock_guard guard(made->lock);
                emptied.swap(made->byPrint);
            });
            return made;
        }();
        return copies;
    }

    // The copy of `icon`'s picture: `icon` itself when it is the first of it.
    AppIconImage share(const AppIconImage& icon) {
        if (icon.representations.empty()) return icon;
        const std::uint64_t print = appIconPrint(icon);
        std::lock_guard guard(lock);
        // try_emplace leaves an existing entry alone, so the first icon seen with a print stays
        // the shared one.
        auto [kept, first] = byPrint.try_emplace(print, icon);
        if (first) return icon;
        // The same print and the same pixels: the same picture.
        if (*kept->second.representations.front().bitmap == *icon.representations.front().bitmap)
            return kept->second;
        // Two different pictures with the same print: this icon stays unshared and the earlier one
        // keeps the entry.
        return icon;
    }
    // The copy `icon` belongs to where another app made it larger since; none otherwise.
    std::optional<AppIconImage> grown(const AppIconImage& icon, std::uint64_t print) {
        std::lock_guard guard(lock);
        auto kept = byPrint.find(print);
        // A print match is not enough, since a colliding picture may own the entry; the smallest
        // bitmap has to be the very same object.
        if (kept == byPrint.end() || !appIconSameCopy(kept->second, icon)) return std::nullopt;
        return kept->second;
    }
    // Does nothing when the entry is gone or belongs to another copy. The print stays a valid key
    // after the change, because larger sides are added behind the smallest one, which is all the
    // print covers.
    void replace(const AppIconImage& was, std::uint64_t print, const AppIconImage& now) {
        std::lock_guard guard(lock);
        auto kept = byPrint.find(print);
        if (kept != byPrint.end() && appIconSameCopy(kept->second, was)) kept->second = now;
    }
    // Compares bitmap pointers, not pixels. withSide() carries the existing representations over
    // with their bitmaps, so a copy keeps its identity as it grows.
    static bool appIconSameCopy(const AppIconImage& a, const AppIconImage& b) {
        return !a.representations.empty() && !b.representations.empty() &&
               a.representations.front().bitmap == b.representations.front().bitmap;
    }
};

// The pixels to draw from: the image's own, else its largest representation's.
std::shared_ptr<const platform::drawing::Bitmap> sourcePixels(const AppIconCache::Image& image) {
    if (image.bitmap) return image.bitmap;
    // Representations without pixels are passed over, and null comes back when none has any.
    std::shared_ptr<const platform::drawing::Bitmap> best;
    for (const auto& rep : image.representations)
        if (rep.bitmap && (!best || rep.bitmap->width > best->width)) best = rep.bitmap;
    return best;
}

}  // namespace

SharedCache<std::string, AppIconCache::Image>& AppIconCache::cache() {
    // Allocated once and never freed, so the cache stays usable during static destruction.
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
    // Shared before it is cached, so this identifier ends up with the bitmaps an earlier app of
    // the same picture already holds.
    rendered = AppIconCopies::shared().share(*rendered);
    cache().set(*rendered, bundleId);
    const double ms = (clock.uptime() - started) * 1000;
    DebugLog::write([&] {
        char cost[32];
        std::snprintf(cost, sizeof cost, "%.1fms", ms);
        return "[ICON] miss " + bundleId + " " + cost;
    });
    return rendered;
}

// For example, 128 gives 128, 129 gives 256 and 600 gives 512. The negated comparison also sends a
// NaN to the smallest side.
int AppIconCache::sideFor(double pixels) {
    for (const int side : kSides)
        if (!(pixels > side)) return side;
    return kSides[std::size(kSides) - 1];
}

// Compares with the rounded-up side rather than with `pixels`, so a request for 600 is met by a
// 512-pixel side. An icon without sides counts as covering, which stops any attempt to enlarge it.
bool AppIconCache::covers(const Image& icon, double pixels) {
    return icon.representations.empty() || appIconLargest(icon) >= sideFor(pixels);
}

std::optional<AppIconCache::Image> AppIconCache::withSide(const Image& icon, const Image& source,
                                                          int side,
                                                          const std::string& description) {
    // Draws all the standard sides up to `side`, of which only the last is used. The width check
    // rejects a result whose largest side is not the one asked for.
    const Image drawn = rasterised(source, side);
    if (drawn.representations.empty() || drawn.representations.back().pixelsWide != side)
        return std::nullopt;
    Image out = Image::blank({kAppIconPoints, kAppIconPoints}, description);
    out.representations = icon.representations;
    out.representations.push_back(drawn.representations.back());
    // Restores the smallest-first order that the rest of the code reads through front() and
    // back().
    std::stable_sort(out.representations.begin(), out.representations.end(),
                     [](const auto& a, const auto& b) { return a.pixelsWide < b.pixelsWide; });
    out.bitmap = out.representations.back().bitmap;
    // Pixels per point over the fixed 256 points: a 128-pixel side gives 0.5 and a 512-pixel one
    // gives 2.
    out.scale = out.bitmap->width / kAppIconPoints;
    return out;
}

std::optional<AppIconCache::Image> AppIconCache::icon(const std::string& bundleId, double pixels) {
    auto current = icon(bundleId);
    if (!current) return std::nullopt;
    const int side = sideFor(pixels);
    if (covers(*current, pixels)) return current;
    auto& copies = AppIconCopies::shared();
    // Suppose apps A and B share a 128-pixel copy and A asks for 300 pixels: the 512-pixel side is
    // drawn and stored in the table and under A. B's cache entry still holds only 128, so when B
    // asks for 300 it finds the grown copy here and skips the drawing.
    const std::uint64_t print = appIconPrint(*current);
    // Another app of the same picture may have had it drawn larger already.
    if (auto grown = copies.grown(*current, print); grown && appIconLargest(*grown) >= side) {
        cache().set(*grown, bundleId);
        return grown;
    }
    auto larger = appIconDrawn(*current, bundleId, side, current->description);  // no locks
    // When the larger side cannot be drawn, the caller still gets the smaller icon rather than
    // none.
    if (!larger) return current;
    copies.replace(*current, print, *larger);
    cache().set(*larger, bundleId);
    return larger;
}

AppIconCache::Image AppIconCache::rasterised(const Image& image, int px) {
    Image source = image;
    source.bitmap = sourcePixels(image);
    // Half as many points as pixels: for px 256 the image is 128 points wide, holds sides 128 and
    // 256, and its scale comes out as 256 / 128 = 2.
    Image out = Image::blank({px / 2.0, px / 2.0}, image.description);
    for (const int side : {128, 256, 512}) {
        if (side > px) break;
        platform::drawing::RenderSurface surface({double(side), double(side)}, 1);
        auto& context = surface.context();
        context.save();
        // Copy mode replaces the surface's pixels, alpha included, instead of compositing over
        // them.
        context.setBlendMode(platform::drawing::BlendMode::copy);
        context.drawImage(source, {0, 0, double(side), double(side)});
        context.restore();
        auto pixels = std::make_shared<const platform::drawing::Bitmap>(surface.bitmap());
        // A surface that came out at another size is dropped, so the sides recorded below match
        // their bitmaps.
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
    // The list is captured by value because the caller's vector may be gone when the block runs.
    // Identifiers of no installed app drop out here, so the logged count can be lower than the
    // number missing.
    platform::GlobalQueue::async(platform::QualityOfService::utility, [missing] {
        std::vector<std::pair<std::string, Image>> rendered;
        for (const auto& id : missing)
            if (auto icon = renderAppIcon(id)) rendered.emplace_back(id, std::move(*icon));
        platform::MainQueue::async([rendered = std::move(rendered)] {
            // Looks again before storing: an icon() call may have cached this app during the
            // rendering, perhaps with a larger side that overwriting would lose.
            for (const auto& [id, icon] : rendered)
                if (!cache().value(id)) cache().set(AppIconCopies::shared().share(icon), id);
            DebugLog::write("[PREWARM] " + std::to_string(rendered.size()) + " app icons cached");
        });
    });
}

}  // namespace kestramond
