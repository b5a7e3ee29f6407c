#pragma once

// The views of the developer flick scope's panel: the oscilloscope plot of pointer and finger
// speed with verdict marks and the trackpad lane, the collapsed chip, the list of recent ring
// opens, and the uptime and build-time labels. They only read the store and the open history.
// Main thread.

#include <functional>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/FlickScope.h"
#include "Kestramond/diagnostics/TickPump.h"
#include "Platform/drawing/Color.h"
#include "Platform/foundation/Date.h"
#include "Platform/geometry/Point.h"
#include "Platform/ui/View.h"

namespace kestramond {

// The build's date, time of day and zone offset ("2026-12-18 00:21:07 +0000"), read once.
const std::string& deployStamp();

// What one redraw of the plot draws, in a canvas of `w` × `h` with y growing downward.
struct FlickScopePlot {
    struct Line {
        std::vector<platform::Point> points;
        platform::drawing::Color color;
        double width = 1;
    };
    struct Label {
        std::string text;
        platform::Point center;
        platform::drawing::Color color;
        double size = 7;
    };
    std::vector<Line> lines;
    std::vector<Label> labels;

    static double x(double t, double now, double w) {
        return w * (t - (now - FlickScope::scopeWindow)) / FlickScope::scopeWindow;
    }
    static double speedY(double v, double h);
    static double fingersY(int n);
    // The plot of the store at `now` (wall-clock reference seconds).
    static FlickScopePlot make(const FlickScope& store, double now, double w, double h);
};

struct FlickScopeView {
    static constexpr double kInterval = 1.0 / 30;
    std::function<void()> onTap;
    TickPump* clock = nullptr;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct FlickScopeChipView {
    std::function<void()> onTap;
    TickPump* clock = nullptr;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct OpenHistoryList {
    TickPump* clock = nullptr;
    // "HH:mm:ss  ·  <age>" per open, newest first.
    static std::vector<std::string> rows(platform::Date now);
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct UptimeLabel {
    TickPump* clock = nullptr;
    // "⏱ m:ss", from an hour "⏱ h:mm:ss".
    static std::string text(double seconds);
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct DeployTimeLabel {
    // "⇣ HH:mm" of a deploy stamp; "⇣ ?" without its time.
    static std::string text(const std::string& stamp);
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
