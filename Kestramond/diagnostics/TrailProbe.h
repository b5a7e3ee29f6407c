#pragma once

// How far the drawn pointer trail lags the real pointer, in a developer build: the event tap
// (kind 0), the trail store (1) and the trail renderer (2) mark points with their uptime into a
// ring of the newest 1,500, and 0.35 s after the pointer lands one "[TRAILLAG]" line sums up the
// marks around the landing. A stroke that turns through half a circle or more is saved to
// trail-samples.json, at most every 2 s. Elsewhere every hook returns after one flag read. Marks
// come from the event-tap thread too.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "KestramondCore/overlays/TrailSample.h"
#include "Platform/drawing/Image.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct TrailProbe {
    static constexpr std::size_t kCapacity = 1500;
    static constexpr double kReportDelay = 0.35;
    // The report looks this far back before the landing.
    static constexpr double kLookBack = 0.45;
    // A tap this near (or nearer) is where a fed or drawn point came from.
    static constexpr double kSameTap = 3;
    static constexpr std::size_t kCircleSamples = 12;
    static constexpr double kSaveGap = 2;
    static constexpr const char* kSamplesFile = "trail-samples.json";

    struct Mark {
        double uptime = 0;
        int kind = 0;  // 0 tap, 1 feed, 2 draw
        platform::Point point;
        bool operator==(const Mark&) const = default;
    };

    // Fixed on first use: whether the probe works in this process. Any thread.
    static bool on();
    // Any thread.
    static void mark(int kind, platform::Point point);
    // The kept marks, oldest first.
    static std::vector<Mark> marks();

    // Main thread. Logs the lag report of the landing that just happened, 0.35 s from now.
    static void reportAfterLanding(const std::string& label);
    // The report line of the marks kept from the window, in their order.
    static std::string report(const std::string& label, const std::vector<Mark>& window);

    // Main thread. Saves a hand stroke that has turned through half a circle or more.
    static void recordIfCircling(std::span<const TrailSample> samples);
    // The signed sum of the turns between consecutive segments, each in [−π, π].
    static double turning(std::span<const TrailSample> samples);
    // The caches folder; not created here.
    static std::filesystem::path dir();

    // The film and stills (TrailProbe+Film.cpp): the trail as the live renderer draws it, from
    // synthetic strokes and the last recorded one, into PNG files in `dir()`. Developer build.
    static constexpr const char* kFilmNotification = "com.kestramond.dev.trailFilm";
    static constexpr const char* kStillsNotification = "com.kestramond.dev.trailSnapshot";
    static constexpr const char* kFilmFile = "trail-film.png";
    static constexpr int kFilmFrames = 8;
    static constexpr double kFilmStep = 0.025;
    static constexpr double kSide = 400;
    // Points with their times in seconds; the bottom-left origin of the trail buffer.
    using Stroke = std::vector<std::pair<platform::Point, double>>;

    // Registers the film and stills notifications, once, in a developer build.
    static void observe();
    // The pointer glide from `a` to `b`, timed from its landing (the last sample at 0).
    static Stroke glideSamples(platform::Point a, platform::Point b);
    // An arc of radius `r` about (200, 200), one sample per `spacing` points and per 1/120 s.
    static Stroke circle(double r, double spacing, double degrees, bool round);
    // The stroke of trail-samples.json centred on (200, 200); none when it does not read.
    static std::optional<Stroke> recorded();
    // The trail `after` seconds past the stroke's last sample, 400 points square over black.
    static std::optional<platform::drawing::Image> frame(const Stroke& stroke, double after,
                                                         double scale = 1);
    static void renderFilm();
    static void renderAll();
};

}  // namespace kestramond
