/*
 * Turns pointer-trail strokes into PNG pictures in the probe's folder, so that the drawn trail can
 * be studied at chosen ages. Once observe() has registered, one notification starts a film, with a
 * row per stroke and a column per age, and another starts a set of single stills. Both gather
 * synthetic strokes from glideSamples() or circle(), add the recorded hand stroke when it reads,
 * and pass each through frame(). Rendering shifts a stroke's times to the current clock, so only
 * the times relative to its last sample shape the picture.
 */
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/TrailProbe.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/TrailStore.h"
#include "Kestramond/overlays/TrailWindowController.h"
#include "KestramondCore/layout/GlideClock.h"
#include "KestramondCore/overlays/TrailBuffer.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

// A function-local static, so the flag is there at first use whatever order the globals are
// initialised in.
bool& trailFilmObserved() {
    static bool observed = false;
    return observed;
}

// Runs during static initialisation. Clearing the flag at a reset lets a later observe() register
// again.
const bool trailFilmRegistered = [] {
    platform::ResetHooks::add("TrailProbe.film", [] { trailFilmObserved() = false; });
    return true;
}();

// The trail of `stroke` fed so that its last sample is `age` seconds old, rendered at `scale`.
std::optional<platform::drawing::Image> trailFilmRender(const TrailProbe::Stroke& stroke,
                                                        double age, double scale) {
    namespace ui = platform::ui;
    // The view below holds a bare pointer to this store, so it has to live until the render
    // returns.
    TrailStore store;
    TrailBuffer buffer;
    const double now = platform::Clock::shared().now().secondsSince1970;
    // An empty stroke has no last sample; 0 stands in and the buffer simply stays empty.
    const double last = stroke.empty() ? 0 : stroke.back().second;
    // With a stroke ending at 0.5 and an age of 0.025, the sample at 0.4 is stamped now − 0.125
    // and the last one now − 0.025.
    for (const auto& sample : stroke)
        buffer.feed(sample.first, now + (sample.second - last - age), TrailSample::Author::hand);
    store.buffer = buffer;
    const ui::View view = ui::View(TrailScreenLayer{&store, {0, 0, TrailProbe::kSide,
                                                             TrailProbe::kSide}})
                              .frame(TrailProbe::kSide, TrailProbe::kSide)
                              .background(ui::ColorView(platform::drawing::Color::black));
    return ui::ImageRenderer::render(view, {TrailProbe::kSide, TrailProbe::kSide}, scale);
}

// An image that yields no PNG data is skipped without a word.
void trailFilmWritePng(const platform::drawing::Image& image, const std::string& name) {
    if (auto png = image.pngData()) platform::Files::write(TrailProbe::dir() / name, *png);
}

}  // namespace

void TrailProbe::observe() {
    (void)trailFilmRegistered;
    if (!AppPaths::isDevBuild() || trailFilmObserved()) return;
    trailFilmObserved() = true;
    auto& center = platform::DistributedNotificationCenter::default_();
    center.addObserver(kFilmNotification, [](const platform::Notification&) { renderFilm(); });
    center.addObserver(kStillsNotification, [](const platform::Notification&) { renderAll(); });
}

// Steps a GlideClock at 120 samples a second. A sample's time comes from the fraction covered, not
// from `s`: with d = 0.2 and f = 0.25 the point lies a quarter of the way along and its time is
// 0.2 × (0.25 − 1) = −0.15.
TrailProbe::Stroke TrailProbe::glideSamples(platform::Point a, platform::Point b) {
    const double distance = std::hypot(b.x - a.x, b.y - a.y);
    const platform::Date firedAt = platform::Clock::shared().now();
    const GlideClock clock(firedAt, distance, 0.07, 0.17, GlideClock::preroll,
                           GlideClock::Curve::septic);
    const double d = clock.duration;
    // The resting point comes a preroll ahead of −d, the earliest time the loop can give.
    Stroke stroke{{a, -(GlideClock::preroll + d)}};
    // The small tolerance keeps the last step when the repeated additions land a hair above `d`.
    for (double s = 0; s <= d + 1e-9; s += 1.0 / 120) {
        // The point uses the raw fraction, while the time clamps it, so no sample is stamped after
        // the landing at 0.
        const double f = clock.fraction(clock.start.adding(s));
        stroke.push_back({{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f},
                          d * (std::clamp(f, 0.0, 1.0) - 1)});
    }
    // `d` need not be a multiple of 1/120, so the exact end point is added by hand.
    stroke.push_back({b, 0});
    return stroke;
}

// Divides the arc length by the spacing and rounds down: radius 80, 90 degrees and spacing 4 give
// 125.7 / 4, so n = 31 and 32 samples, each 0.05 radians on. Radius and spacing must not be zero.
TrailProbe::Stroke TrailProbe::circle(double r, double spacing, double degrees, bool round) {
    const int n = static_cast<int>(r * degrees * std::numbers::pi / 180 / spacing);
    Stroke stroke;
    for (int i = 0; i <= n; ++i) {
        const double theta = spacing * i / r;
        platform::Point p{200 + r * std::cos(theta), 200 + r * std::sin(theta)};
        if (round) p = {std::round(p.x), std::round(p.y)};
        stroke.push_back({p, i / 120.0});
    }
    return stroke;
}

// All or nothing: one entry without three numbers discards the whole stroke.
std::optional<TrailProbe::Stroke> TrailProbe::recorded() {
    const auto read = platform::Files::read(dir() / kSamplesFile);
    if (!read.ok()) return std::nullopt;
    const platform::Json json = platform::Json::parse(read.bytes, nullptr, false);
    // Three samples at least, so the first and last can be read here and in renderFilm() without a
    // check for emptiness.
    if (!json.is_array() || json.size() < 3) return std::nullopt;
    Stroke stroke;
    for (const auto& object : json) {
        if (!object.is_object()) return std::nullopt;
        const auto x = object.find("x"), y = object.find("y"), t = object.find("t");
        if (x == object.end() || y == object.end() || t == object.end() ||
            !x->is_number() || !y->is_number() || !t->is_number())
            return std::nullopt;
        stroke.push_back({{x->get<double>(), y->get<double>()}, t->get<double>()});
    }
    double minX = stroke[0].first.x, maxX = minX, minY = stroke[0].first.y, maxY = minY;
    for (const auto& s : stroke) {
        minX = std::min(minX, s.first.x);
        maxX = std::max(maxX, s.first.x);
        minY = std::min(minY, s.first.y);
        maxY = std::max(maxY, s.first.y);
    }
    // Moves the middle of the bounding box, not the mean of the points: a box from x 500 to 700
    // shifts by −400. Size and times are kept.
    const double dx = 200 - (minX + maxX) / 2, dy = 200 - (minY + maxY) / 2;
    for (auto& s : stroke) s.first = {s.first.x + dx, s.first.y + dy};
    return stroke;
}

std::optional<platform::drawing::Image> TrailProbe::frame(const Stroke& stroke, double after,
                                                          double scale) {
    return trailFilmRender(stroke, after, scale);
}

void TrailProbe::renderFilm() {
    std::vector<std::pair<std::string, Stroke>> rows{
        {"glide 120 pt", glideSamples({80, 200}, {200, 200})},
        {"glide 60 pt", glideSamples({140, 200}, {200, 200})}};
    if (auto hand = recorded()) {
        // Rebased to end at 0 like the glides.
        const double last = hand->back().second;
        for (auto& s : *hand) s.second -= last;
        rows.push_back({"his hand", std::move(*hand)});
    }
    const int side = static_cast<int>(kSide);
    // Eight cells of 400 make the film 3,200 pixels wide; two rows make it 800 high, three 1,200.
    platform::drawing::Bitmap film(side * kFilmFrames, side * static_cast<int>(rows.size()));
    // The first row on top: drawn at the bottom-left origin's highest band.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Column k shows the trail k × 0.025 s after the last sample, so the ages run from 0 to
        // 0.175 s.
        for (int k = 0; k < kFilmFrames; ++k) {
            const auto image = frame(rows[r].second, k * kFilmStep);
            if (!image || !image->bitmap) continue;  // the cell stays clear
            const auto& cell = *image->bitmap;
            // The limits guard against a cell smaller than its slot. Pixel (10, 5) of row 1,
            // column 2 lands at (400 + 5) × 3200 + 800 + 10.
            for (int y = 0; y < std::min(side, cell.height); ++y)
                for (int x = 0; x < std::min(side, cell.width); ++x)
                    film.pixels[static_cast<std::size_t>(side * static_cast<int>(r) + y) *
                                    film.width +
                                side * k + x] = cell.at(x, y);
        }
    }
    trailFilmWritePng(platform::drawing::Image::fromBitmap(std::move(film), 1), kFilmFile);
    std::string labels;
    for (const auto& row : rows) labels += (labels.empty() ? "\"" : ", \"") + row.first + "\"";
    DebugLog::write("[TRAILPROBE] film rows=[" + labels + "] \u2192 " + kFilmFile);
}

void TrailProbe::renderAll() {
    const double lifetime = ConfigManager::shared().config().trailLifetime;
    // Degrees covered in one trail lifetime at 120 samples a second. A lifetime of 0.5 s at
    // spacing 4 is 240 points, about 172 degrees. The 80 must match the radius given to circle()
    // below.
    auto arc = [lifetime](double spacing) {
        return lifetime * 120 * spacing * 180 / (80 * std::numbers::pi);
    };
    std::vector<std::pair<std::string, Stroke>> rows{
        {"dense-4pt", circle(80, 4, arc(4), false)},
        {"fast-12pt", circle(80, 12, arc(12), false)},
        {"fast-12pt-rounded", circle(80, 12, arc(12), true)},
        // Capped so the fastest circle never closes on itself.
        {"fast-25pt", circle(80, 25, std::min(arc(25), 340.0), false)}};
    if (auto hand = recorded()) rows.push_back({"his-last-circle", std::move(*hand)});
    for (const auto& [name, stroke] : rows) {
        const std::string file = "trail-" + name + ".png";
        // A stroke without an image is logged and the remaining ones still render.
        if (auto image = frame(stroke, 0.001, 2)) {
            trailFilmWritePng(*image, file);
            DebugLog::write("[TRAILPROBE] " + name + " samples=" + std::to_string(stroke.size()) +
                            " \u2192 " + file);
        } else {
            DebugLog::write("[TRAILPROBE] " + name + " \u2014 no image");
        }
    }
}

}  // namespace kestramond
