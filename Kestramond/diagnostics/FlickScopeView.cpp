/*
 * Turns the recorded flick and pad data into an oscilloscope picture, and builds the small chip
 * and history list that go with it. Geometry is kept apart from drawing: a static step converts
 * the store, a time and a size into coloured polylines and centred labels, and the canvas closure
 * only strokes and places them. The plot reads the shared store at draw time, so it shows whatever
 * is recorded at that moment. The text labels follow the same split, with static functions that
 * format plain values and bodies that supply the current time or the executable's stamp.
 */
#include "Kestramond/diagnostics/FlickScopeView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "Kestramond/diagnostics/OpenHistory.h"
#include "Kestramond/log/LaunchDate.h"
#include "Kestramond/tours/IntroWindowController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// Green stands for snap samples, taps and armed verdicts, blue for the pad's finger count, amber
// for finger speed.
const Color kFlickGreen = Color::rgb(0.2, 0.85, 0.35);
const Color kFlickBlue = Color::rgb(0.45, 0.7, 1.0);
const Color kFlickAmber = Color::rgb(1.0, 0.68, 0.15);

Font flickMono(double size, FontWeight weight) {
    return Font::system(size, weight, FontDesign::monospaced);
}

// Drops the fraction instead of rounding, so 1234.9 reads "1234"; the value must be finite and fit
// a long long.
std::string flickWhole(double v) {
    return std::to_string(static_cast<long long>(std::trunc(v)));
}

}  // namespace

const std::string& deployStamp() {
    // Worked out on the first call and kept for the life of the process, so a file written later
    // does not change it. Each step that can fail yields "?" instead of throwing.
    static const std::string stamp = [] {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) return std::string("?");
        const auto written = std::filesystem::last_write_time(exe, error);
        if (error) return std::string("?");
        const std::time_t t = std::chrono::system_clock::to_time_t(
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(written)));
        std::tm local{};
        if (!localtime_r(&t, &local)) return std::string("?");
        char text[64];
        // DeployTimeLabel::text splits this string at its spaces and takes the second piece as the
        // time, so the date must stay one piece in front of it.
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
        return std::string(text);
    }();
    return stamp;
}

double FlickScopePlot::speedY(double v, double h) {
    // Speed 0 sits on the baseline at h - 14 and 4000 or more at y = 52, just under the pad lane.
    // With h = 110, a speed of 2000 gives 96 - 44 * 0.5 = 74.
    return (h - 14) - (h - 66) * std::min(v / 4000, 1.0);
}

// No fingers gives y = 42, three give 26.4, and five or more stay at 16, which keeps the trace
// above the divider at 45.
double FlickScopePlot::fingersY(int n) { return 42 - std::min(n, 5) * 26.0 / 5; }

// Depends on nothing but its arguments, so a given store, time and size yield the same plot. Lines
// are stroked in the order they are added here, and the caller draws the labels after all of them.
// Every trace is filtered against `from`, since the store keeps more than the window shows.
FlickScopePlot FlickScopePlot::make(const FlickScope& store, double now, double w, double h) {
    FlickScopePlot plot;
    const double from = now - FlickScope::scopeWindow;
    const auto X = [&](double t) { return x(t, now, w); };
    plot.lines.push_back({{{0, 45}, {w, 45}}, Color::white(1, 0.15), 0.5});
    plot.labels.push_back({"PAD", {14, 18}, Color::white(1, 0.4), 7});

    std::vector<FlickScope::PadSample> pads;
    for (const auto& s : store.padSamples)
        if (s.t >= from) pads.push_back(s);
    if (!pads.empty()) {
        // The finger count holds until the next sample, so the trace is a staircase: each sample
        // adds one point at the old height and one at the new. Counts 0 then 3 run level at 42 up
        // to the second sample, drop to 26.4 there, and continue to the right edge.
        Line steps{{}, kFlickBlue.opacity(0.9), 1.2};
        double y = fingersY(pads.front().fingers);
        // The stretch left of the first visible sample takes that sample's own count, so the line
        // spans the full width.
        steps.points.push_back({0, y});
        for (const auto& s : pads) {
            steps.points.push_back({X(s.t), y});
            y = fingersY(s.fingers);
            steps.points.push_back({X(s.t), y});
        }
        steps.points.push_back({w, y});
        plot.lines.push_back(std::move(steps));
        if (pads.back().fingers > 0)
            plot.labels.push_back({std::to_string(pads.back().fingers) + "f",
                                   {w - 14, fingersY(pads.back().fingers)}, kFlickBlue, 8});
    }
    for (const auto& m : store.padMarks) {
        if (m.t < from) continue;
        std::string text;
        Color color = Color::gray;
        switch (m.event.kind) {
            case FlickScope::PadEvent::Kind::tap: text = "TAP", color = kFlickGreen; break;
            case FlickScope::PadEvent::Kind::vetoMove: text = "MOVE", color = Color::red; break;
            case FlickScope::PadEvent::Kind::click: text = "CLICK", color = Color::white(1); break;
            case FlickScope::PadEvent::Kind::tooSlow: text = "SLOW", color = Color::orange; break;
            // Keeps the default gray; the count in the text comes from the event, and this is the
            // only kind that reads it.
            case FlickScope::PadEvent::Kind::fewFingers:
                text = std::to_string(m.event.fingers) + "F";
                break;
        }
        // The right-hand limit is applied last, so it wins when the plot is too narrow for both;
        // std::clamp would be undefined with its bounds crossed.
        plot.labels.push_back({text, {std::min(std::max(X(m.t), 18.0), w - 22), 52}, color, 7});
    }

    std::vector<FlickScope::Sample> samples;
    for (const auto& s : store.samples)
        if (s.t >= from) samples.push_back(s);
    // Each pair of neighbours becomes a line of its own because a line has a single colour and
    // width. The later sample of the pair decides them, so the stretch leading into a snap sample
    // is already green and thicker. Starting at 1 also covers an empty or one-sample list, which
    // draws nothing.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const auto& a = samples[i - 1];
        const auto& b = samples[i];
        plot.lines.push_back({{{X(a.t), speedY(a.speed, h)}, {X(b.t), speedY(b.speed, h)}},
                              b.snap ? kFlickGreen : Color::white(1, 0.75),
                              b.snap ? 2.0 : 1.3});
    }
    Line fingers{{}, kFlickAmber.opacity(0.9), 1.3};
    // Finger speeds are stored for 12 seconds, far longer than the 2.6 plotted, so this filter
    // leaves out most of a full history.
    for (const auto& s : store.fingerSamples)
        if (s.t >= from) fingers.points.push_back({X(s.t), speedY(s.speed, h)});
    if (fingers.points.size() >= 2) plot.lines.push_back(std::move(fingers));

    for (const auto& m : store.marks) {
        if (m.t < from) continue;
        std::string text;
        Color color = Color::orange;
        switch (m.kind) {
            // Fired keeps the orange set above; the other verdicts override it.
            case FlickScope::Verdict::fired: text = "FIRE"; break;
            case FlickScope::Verdict::armed: text = "ARM", color = kFlickGreen; break;
            case FlickScope::Verdict::steadyArm: text = "STEADY", color = Color::yellow; break;
            case FlickScope::Verdict::ignored: text = "SLOW", color = Color::red; break;
        }
        // The marker runs from just under the pad lane down to the zero-speed baseline, so it
        // crosses the speed traces without covering the pad staircase.
        plot.lines.push_back({{{X(m.t), 54}, {X(m.t), h - 14}}, color.opacity(0.8), 1});
        plot.labels.push_back({text, {std::min(std::max(X(m.t), 14.0), w - 16), 6}, color, 7});
    }

    const bool snap = !samples.empty() && samples.back().snap;
    // Pointer speed comes from the filtered samples and falls to 0 once the window is empty, while
    // the finger speed below comes from the whole stored history. After three quiet seconds the
    // status reads 0 pt/s but still shows the last finger speed.
    const double speed = samples.empty() ? 0 : samples.back().speed;
    const double finger = store.fingerSamples.empty() ? 0 : store.fingerSamples.back().speed;
    plot.labels.push_back({flickWhole(speed) + " pt/s \u00b7 finger " + flickWhole(finger) + "  " +
                               (snap ? "SNAP" : "steady"),
                           {52, h - 7}, snap ? kFlickGreen : Color::white(1, 0.8), 9});
    // Nothing is shown until a first peak has been committed; after that the value stays until
    // another stroke replaces it, however old it is.
    if (store.lastPeak > 0)
        plot.labels.push_back({"peak " + flickWhole(store.lastPeak), {w - 52, h - 7},
                               store.lastPeak >= 2000 ? Color::orange : Color::white(1, 0.6), 9});
    return plot;
}

ui::View FlickScopeView::body(ui::Context& ctx) const {
    if (clock) ctx.observe(*clock);
    // The closure captures nothing and fetches the store and the time when it runs, so the size
    // and the data belong to the same draw.
    ui::View canvas = ui::Canvas([](platform::drawing::GraphicsContext& g, platform::Size size) {
        auto& store = FlickScope::shared();
        store.renderProbe(static_cast<int>(store.samples.size()));
        const FlickScopePlot plot =
            FlickScopePlot::make(store, FlickScope::now(), size.width, size.height);
        for (const auto& line : plot.lines) {
            // A stroke needs two points; this also keeps front() off an empty list.
            if (line.points.size() < 2) continue;
            platform::drawing::Path path;
            path.moveTo(line.points.front());
            for (std::size_t i = 1; i < line.points.size(); ++i) path.lineTo(line.points[i]);
            platform::drawing::StrokeStyle style;
            style.lineWidth = line.width;
            g.stroke(path, line.color, style);
        }
        for (const auto& label : plot.labels) {
            // Size 9 is how the status and peak labels are told apart from the marks, so changing
            // their size in make() also changes their weight here.
            const bool status = label.size == 9;
            const Font font = flickMono(label.size, status ? FontWeight::semibold : FontWeight::bold);
            const platform::Size m = font.measure(label.text);
            // A label wider than its place is kept inside the plot.
            const double left = std::clamp(label.center.x - m.width / 2, 4.0,
                                           std::max(4.0, size.width - 4 - m.width));
            g.drawText(label.text, font, label.color, {left, label.center.y - m.height / 2});
        }
    });
    const ui::RoundedRectangle shape{12, Corners::continuous};
    platform::drawing::StrokeStyle rim;
    rim.lineWidth = 0.5;
    // Copied into a local so that the tap closure holds the callback itself and not a pointer to
    // this view; it may be unset, hence the test before the call.
    auto onTap = this->onTap;
    return canvas.flexFrame(160, std::nullopt, INFINITY, 110, std::nullopt, INFINITY)
        .background(ui::fill(shape, Color::black.opacity(0.88))
                        .overlay(ui::stroke(shape, Color::white(1, 0.12), rim)))
        .contentShape(shape)
        .onTapGesture([onTap] {
            if (onTap) onTap();
        })
        .tag("plot");
}

ui::View FlickScopeChipView::body(ui::Context&) const {
    const ui::Capsule capsule;
    platform::drawing::StrokeStyle rim;
    rim.lineWidth = 0.5;
    auto onTap = this->onTap;
    // The negative inset cancels the 8 that both labels add for themselves, leaving only the
    // stack's spacing of 5 between symbol and text.
    ui::View labels = ui::VStack({ui::View(UptimeLabel{clock}), ui::View(DeployTimeLabel{})}, 1,
                                 ui::HorizontalAlignment::leading)
                          .padding(platform::EdgeInsets{0, -8, 0, 0});
    return ui::HStack({ui::Symbol("waveform.path.ecg")
                           .font(Font::system(13, FontWeight::semibold))
                           .foreground(kFlickGreen),
                       labels},
                      5, ui::VerticalAlignment::center)
        .padding(platform::EdgeInsets{0, 10, 0, 10})
        .frame(122, 40)
        .background(ui::fill(capsule, Color::black.opacity(0.88))
                        .overlay(ui::stroke(capsule, Color::white(1, 0.15), rim)))
        .padding(2)
        .contentShape(capsule)
        .onTapGesture([onTap] {
            if (onTap) onTap();
        })
        .contextMenu({ui::MenuItem::button("Run Onboarding (new-user test)",
                                           [] {
                                               // The onboarding window is opened from the callback
                                               // handed to play(), not directly by the menu action.
                                               IntroWindowController::shared().play([] {
                                                   OnboardingWindowController::shared().show(
                                                       0, false);
                                               });
                                           })})
        .tag("chip");
}

// Walks the stamps from back to front. All rows share one time zone and one `now`, so their ages
// are measured from the same instant.
std::vector<std::string> OpenHistoryList::rows(platform::Date now) {
    std::vector<std::string> out;
    const auto zone = platform::TimeZone::current();
    for (auto it = OpenHistory::stamps.rbegin(); it != OpenHistory::stamps.rend(); ++it) {
        const platform::DateParts p = platform::dateParts(*it, zone);
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", p.hour, p.minute, p.second);
        out.push_back(std::string(time) + "  \u00b7  " + OpenHistory::coarseAge(*it, now));
    }
    return out;
}

ui::View OpenHistoryList::body(ui::Context& ctx) const {
    if (clock) ctx.observe(*clock);
    std::vector<ui::View> lines;
    for (const std::string& row : rows(platform::Clock::shared().now()))
        lines.push_back(ui::Text(row)
                            .font(flickMono(9, FontWeight::regular))
                            .foreground(Color::white(1, 0.75))
                            .fixedSize());
    return ui::VStack(std::move(lines), 1, ui::HorizontalAlignment::leading)
        .padding(platform::EdgeInsets{3, 8, 3, 8})
        .flexFrame(std::nullopt, std::nullopt, INFINITY, std::nullopt, std::nullopt, std::nullopt,
                   ui::Alignment::leading())
        .background(ui::ColorView(Color::black.opacity(0.85)));
}

std::string UptimeLabel::text(double seconds) {
    // A negative span, as after the wall clock is set back, counts as 0. From there 75 seconds
    // reads "1:15" and 3725 reads "1:02:05"; the hours field appears only from 3600 on.
    const long long s = static_cast<long long>(std::trunc(std::max(seconds, 0.0)));
    char text[48];
    if (s < 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return std::string("\u23f1 ") + text;
}

ui::View UptimeLabel::body(ui::Context& ctx) const {
    if (clock) ctx.observe(*clock);
    return ui::Text(text(platform::Clock::shared().now().since(appLaunchDate)))
        .font(flickMono(10, FontWeight::semibold))
        .foreground(Color::white(1, 0.85))
        .fixedSize()
        .padding(platform::EdgeInsets{0, 8, 0, 0});
}

std::string DeployTimeLabel::text(const std::string& stamp) {
    std::istringstream in(stamp);
    std::vector<std::string> pieces;
    for (std::string piece; in >> piece;) pieces.push_back(piece);
    // "2024-05-01 14:32:10 +0000" gives "14:32". The "?" stamp has a single piece and so shows as
    // "?" again.
    return std::string("\u21e3 ") + (pieces.size() >= 2 ? pieces[1].substr(0, 5) : "?");
}

// Observes no clock, unlike the uptime label, because the stamp cannot change while the process
// runs.
ui::View DeployTimeLabel::body(ui::Context&) const {
    return ui::Text(text(deployStamp()))
        .font(flickMono(9, FontWeight::semibold))
        .foreground(Color::white(1, 0.6))
        .fixedSize()
        .padding(platform::EdgeInsets{0, 8, 0, 0});
}

}  // namespace kestramond
