// Blurring a layer with a chain of filters the compositor applies (rasterised while blurred, so
// the radius animates through its key path and the chain goes when it falls to zero), and the
// developer cost line of band placements.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// The middle part is the name blurFilters gives its blur filter; the two must match or the radius
// cannot be read, set or animated.
constexpr const char* kBlurRadiusPath = "filters.blur.inputRadius";

}  // namespace

// The order matters: values are encoded to the sRGB curve, blurred in that form, then turned back
// to linear.
std::vector<platform::drawing::Filter> RingLayerView::blurFilters(double radius) {
    using platform::drawing::Filter;
    Filter blur = Filter::named("CIGaussianBlur", "blur");
    blur.setInput("inputRadius", radius);
    return {Filter::named("CILinearToSRGBToneCurve", "enc"), std::move(blur),
            Filter::named("CISRGBToneCurveToLinear", "dec")};
}

bool RingLayerView::setBlur(Layer& layer, double radius, bool keep, double scale) {
    // The chain is built once and later radii go through the key path. It is removed only when the
    // radius is at most 0.01, keep is false and no radius animation is attached, since that
    // animation needs the filter to act on.
    if (radius > 0.01 || keep) {
        if (layer.filters().empty()) layer.filters = blurFilters(radius);
    } else if (!layer.filters().empty() && !layer.animation(kBlurRadiusPath)) {
        layer.filters = std::vector<platform::drawing::Filter>{};
    }
    // Read after the chain may have changed. The writes below happen only on a difference, so an
    // unchanged placement leaves the layer alone.
    const bool on = !layer.filters().empty();
    if (on && layer.value(kBlurRadiusPath) != radius) layer.setValue(radius, kBlurRadiusPath);
    if (layer.shouldRasterize() != on) layer.shouldRasterize = on;
    if (on && layer.rasterizationScale() != scale) layer.rasterizationScale = scale;
    return on;
}

void RingLayerView::noteCost(double build, double total, int sprites, int described) {
    if (!AppPaths::isDevBuild()) return;
    const double now = platform::Clock::shared().mediaTime();
    cost.applies += 1;
    cost.sprites += sprites;
    cost.described += described;
    cost.build += build * 1000;
    cost.total += total * 1000;
    // Adds up until more than a second has passed since the last reset: at 0.8 s it returns here
    // and the totals keep growing.
    if (now - cost.since <= 1) return;
    // A window without sprites writes no line and keeps tracks and whyDirty for the next one,
    // while the cost counters start again either way.
    if (cost.sprites >= 1) {
        std::vector<std::pair<std::string, int>> reasons(whyDirty.begin(), whyDirty.end());
        std::stable_sort(reasons.begin(), reasons.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        if (reasons.size() > 6) reasons.resize(6);
        std::string why;
        for (const auto& [reason, count] : reasons) {
            if (!why.empty()) why += " ";
            why += reason + "×" + std::to_string(count);
        }
        const Cost c = cost;
        const Tracks t = tracks;
        const int armedNow = armed;
        DebugLog::write([&] {
            char line[320];
            std::snprintf(line, sizeof line,
                          "[BAND-COST] %d applies, %d posed, %d described, build=%.1fms "
                          "total=%.1fms /%.1fs · armed %d · tracked %d (%d bands) %.1fms · "
                          "untracked %d %.1fms · structural %d · why ",
                          c.applies, c.sprites, c.described, c.build, c.total, now - c.since,
                          armedNow, t.n, t.bands, t.ms, t.loose, t.looseMs, t.structural);
            return std::string(line) + why;
        });
        tracks = {};
        whyDirty.clear();
    }
    cost.applies = 0;
    cost.sprites = 0;
    cost.described = 0;
    cost.build = 0;
    cost.total = 0;
    cost.since = now;
}

}  // namespace kestramond
