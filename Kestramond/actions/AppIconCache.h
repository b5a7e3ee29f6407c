#pragma once

// App icons by bundle identifier, rasterised once into fixed bitmaps so drawing one never renders
// the source icon again. Icons found are kept for the life of the process (never refreshed); an
// identifier of no installed app is never kept, so an app installed later is found next time.
// Any thread.
//
// An icon is one image of 256 x 256 points holding representations 128, 256 or 512 pixels square
// (smallest first); its `bitmap` is the largest. The first copy holds the 128-pixel one only,
// drawn from the workspace's icon at that size (a theme's 128-pixel PNG where it has one): it
// covers every list and ring item of up to 64 points on a screen of two pixels a point. A larger
// one is drawn when a face asks for more pixels (`icon(bundleId, pixels)`), and kept beside it.
// Apps whose icons are the same picture (entries sharing one icon file) share one copy.

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/log/SharedCache.h"
#include "Platform/drawing/Image.h"

namespace kestramond {

struct AppIconCache {
    using Image = platform::drawing::Image;

    // The sides a copy is drawn at, and the first copy's.
    static constexpr int kSides[] = {128, 256, 512};
    static constexpr int kFirstSide = 128;

    // The rasterised icon of the installed app with that identifier, or none. A miss renders it
    // on the calling thread, caches it and logs "[ICON] miss ..." with its cost.
    static std::optional<Image> icon(const std::string& bundleId);
    // The same, with a representation at least `pixels` wide (the 512-pixel one above that):
    // a larger side than the icon holds is drawn now, on the calling thread, and kept.
    static std::optional<Image> icon(const std::string& bundleId, double pixels);
    // Whether `icon` holds a side of at least `pixels` (or the largest side): no need to ask
    // for a larger one. No lookup.
    static bool covers(const Image& icon, double pixels);
    // The side of a copy that covers `pixels`: the smallest that does, else the largest.
    static int sideFor(double pixels);
    // `icon` (empty for a first copy) with `source` drawn `side` pixels square among its sides,
    // smallest first, 256 points on a side; none when `source` cannot be drawn at that side.
    static std::optional<Image> withSide(const Image& icon, const Image& source, int side,
                                         const std::string& description);
    // `image` drawn into square bitmaps of 128, 256 and 512 pixels (those not above `px`), each
    // a representation, in an image px / 2 points on a side; `image` itself when none fits
    // (every px below 128).
    static Image rasterised(const Image& image, int px);
    // Renders the icons not cached yet in the background and adds them on the main queue,
    // leaving any entry stored meanwhile; logs how many were rendered. Returns at once; does
    // nothing when every icon is cached.
    static void prewarm(const std::vector<std::string>& bundleIds);

    // Bundle identifier to rasterised icon; emptied between tests.
    static SharedCache<std::string, Image>& cache();
};

}  // namespace kestramond
