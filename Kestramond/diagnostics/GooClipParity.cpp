/*
 * Checks that clipping a goo body to its margin box leaves the drawn pixels as they were. run()
 * goes through the blur radii, renders the same field whole and clipped, and has diff() count the
 * pixels that moved by more than the tolerance. Field::view() and the log both take the box size
 * from margin(), so the logged margin is the one drawn. Each result goes to the debug log, with
 * the largest count at the end.
 */
#include "Kestramond/diagnostics/GooClipParity.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

constexpr double kGooClipScale = 2;
constexpr int kGooClipTolerance = 6;

// A double as its shortest decimal text, always with a fraction ("3.5", "0.0").
std::string gooClipShortest(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars writes
    // no terminator, hence the string is built up to its end pointer.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string out(text, end);
    // "7" becomes "7.0". An exponent, "inf" or "nan" contains one of the searched letters and is
    // left alone.
    if (out.find_first_of(".en") == std::string::npos) out += ".0";
    return out;
}

}  // namespace

const std::vector<platform::drawing::Path>& GooClipParity::bodies() {
    using platform::drawing::Path;
    static const std::vector<Path> shapes{
        Path::roundedRect({60, 70, 72, 72}, 20),
        Path::ellipse({180, 60, 87, 87}),
        Path::roundedRect({90, 230, 200, 18}, 9),
        Path::roundedRect({300, 250, 72, 72}, 36),
    };
    return shapes;
}

// Blur 7 gives 23 and blur 0 gives 2; a negative blur counts as 0.
double GooClipParity::margin(double blur) { return 3 * std::max(blur, 0.0) + 2; }

platform::ui::View GooClipParity::Field::view() const {
    // Copied into the canvas closure, which then doesn't depend on the Field still existing when
    // it draws.
    const double radius = blur;
    const bool clipped = clip;
    return platform::ui::Canvas([radius, clipped](platform::drawing::GraphicsContext& g,
                                                  platform::Size) {
               for (const platform::drawing::Path& body : bodies()) {
                   // Save and restore confine the clip to one body; without them the next body
                   // would be cut by this one's box too.
                   g.save();
                   if (clipped) {
                       const double m = margin(radius);
                       // A negative inset grows the box: at blur 7 the 72 by 72 body at (60, 70)
                       // is clipped to 118 by 118 at (37, 47).
                       g.clip(platform::drawing::Path::rect(body.bounds().insetBy(-m, -m)));
                   }
                   platform::drawing::LayerFilters filters;
                   filters.threshold = platform::drawing::LayerFilters::AlphaThreshold{
                       0.5, 1, platform::drawing::Color::black};
                   filters.blurRadius = radius;
                   // One filter layer per body, so blur and threshold work on that body alone and
                   // neighbours can't run together.
                   g.beginFilterLayer(filters);
                   g.fill(body, platform::drawing::Color::black);
                   g.endFilterLayer();
                   g.restore();
               }
           })
        .frame(kSide, kSide);
}

std::optional<platform::drawing::Image> GooClipParity::render(const Field& field) {
    return platform::ui::ImageRenderer::render(field.view(), {kSide, kSide}, kGooClipScale);
}

int GooClipParity::diff(const platform::drawing::Image& a, const platform::drawing::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return -1;
    if (!a.bitmap || !b.bitmap) return -1;
    const std::size_t n = std::min(a.bitmap->pixels.size(), b.bitmap->pixels.size());
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t pa = a.bitmap->pixels[i], pb = b.bitmap->pixels[i];
        int d = 0;
        // Compares the four 8-bit channels and keeps the largest distance. A pixel counts once
        // however many channels differ, and a distance of exactly 6 doesn't count.
        for (int shift = 0; shift < 32; shift += 8)
            d = std::max(d, std::abs(static_cast<int>((pa >> shift) & 0xFF) -
                                     static_cast<int>((pb >> shift) & 0xFF)));
        if (d > kGooClipTolerance) ++count;
    }
    return count;
}

void GooClipParity::observe() {
    if (!AppPaths::isDevBuild()) return;
    platform::DistributedNotificationCenter::default_().addObserver(
        "com.kestramond.dev.gooClipParity", [](const platform::Notification&) { run(); });
}

void GooClipParity::run() {
    int worst = 0;
    for (const double blur : kBlurs) {
        const std::optional<platform::drawing::Image> whole = render({blur, false});
        const std::optional<platform::drawing::Image> clipped =
            whole ? render({blur, true}) : std::nullopt;
        if (!whole || !clipped) {
            DebugLog::write(
                [blur] { return "[GOOCLIP] blur=" + gooClipShortest(blur) + ": render failed"; });
            continue;
        }
        const int d = diff(*whole, *clipped);
        // Starting from 0, the maximum ignores a −1 from diff(), and failed renders never reach
        // it, so the closing line has to be read with the lines per blur.
        worst = std::max(worst, d);
        DebugLog::write([blur, d] {
            char text[96];
            std::snprintf(text, sizeof text, "[GOOCLIP] blur=%.1f margin=%.0f \u2014 %d px differ",
                          blur, margin(blur), d);
            return std::string(text);
        });
    }
    DebugLog::write([worst] {
        return "[GOOCLIP] done \u2014 worst " + std::to_string(worst) +
               " px (0 = the clip draws the same pixels)";
    });
}

}  // namespace kestramond
