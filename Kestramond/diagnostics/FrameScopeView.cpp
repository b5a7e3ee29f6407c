/*
 * Builds two small views that report on drawing: the capsule of frame figures and the stamp with
 * the arrange cell and build revision. For the capsule, body takes the newest session from the
 * shared FrameMeter, cells turns it into values, captions and tints, and rowWidth measures them so
 * that body can pick a scale before laying them out. The only state kept between redraws is a flag
 * for a drag under way. Closing goes out through onClose and dragging through static calls of
 * FrameScopeWindowController, so neither view moves or hides a window itself.
 */
#include "Kestramond/diagnostics/FrameScopeView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/diagnostics/FlickScopeView.h"
#include "Kestramond/diagnostics/FrameScopeWindowController.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/view/clocks/PaceClock.h"
#include "KestramondCore/diagnostics/HitchMetrics.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// Poor leaves the switch and takes the final return, which also gives red to a value outside the
// enumeration.
Color frameScopeTintColor(FrameScopeView::Tint tint) {
    switch (tint) {
        case FrameScopeView::Tint::primary: return Color::white(1);
        case FrameScopeView::Tint::good: return Color::green;
        case FrameScopeView::Tint::notice: return Color::orange;
        case FrameScopeView::Tint::poor: break;
    }
    return Color::red;
}

std::string frameScopeWhole(double value) {
    // snprintf cuts a text longer than 31 characters and still terminates it, so a huge value
    // cannot overrun the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// The capsule's shape and its faint rim.
ui::View frameScopeChrome(ui::View content, double radius) {
    const ui::RoundedRectangle shape{radius, Corners::continuous};
    platform::drawing::StrokeStyle rim;
    rim.lineWidth = 0.5;
    return content.background(ui::fill(shape, Color::white(0.06))
                                  .overlay(ui::stroke(shape, Color::white(1, 0.1), rim)));
}

}  // namespace

// Digits of equal width keep a value from shifting its neighbours as the figures change. rowWidth
// measures with this font, so body has to draw with it too.
Font FrameScopeView::valueFont(double scale) {
    return Font::system(14 * scale, FontWeight::bold).withMonospacedDigits();
}

Font FrameScopeView::captionFont(double scale) {
    return Font::system(9 * scale, FontWeight::semibold);
}

// Adds up what body lays out, so a change to the paddings, gaps or fonts there has to be made here
// as well. At scale 1 five cells take 51 plus 5 × 10 for the gaps, 101 in all, before any text is
// measured.
double FrameScopeView::rowWidth(const std::vector<Cell>& cells, double scale) {
    // The close button, the spacer after it, the side padding and the gaps between items.
    double width = (9 + 12 + 10 + 20) * scale + 10.0 * static_cast<double>(cells.size());
    for (const Cell& c : cells)
        width += valueFont(scale).measure(c.value).width + 3 * scale +
                 captionFont(scale).measure(c.caption).width;
    return width;
}

FrameScopeView::Tint FrameScopeView::tintFor(double ratio) {
    switch (HitchMetrics::band(ratio)) {
        case HitchMetrics::Band::good: return Tint::good;
        case HitchMetrics::Band::notice: return Tint::notice;
        case HitchMetrics::Band::poor: break;
    }
    return Tint::poor;
}

// Four labels are renamed for display; any other passes through unchanged and so appears under its
// own label.
std::string FrameScopeView::laneName(std::string_view label) {
    if (label == "furniture") return "arrange";
    if (label == "minus") return "badge";
    if (label == "veil-write") return "veil";
    if (label == "context") return "menu";
    return std::string(label);
}

// Stamps are the ends of intervals, so n stamps hold n - 1 frames: 61 stamps spanning 0.5 s give
// 60 / 0.5 = 120.
int FrameScopeView::framesPerSecond(const FrameMeter::Session& session) {
    const auto& s = session.stamps;
    if (s.size() < 2) return 0;
    const double span = s.back() - s.front();
    // The negated comparison turns a NaN span into 0 as well, along with a zero or negative one.
    if (!(span > 0)) return 0;
    return static_cast<int>(std::round(static_cast<double>(s.size() - 1) / span));
}

// The order here is the order on screen. The lane cell is added only when the session has a last
// lane, so the row holds four or five cells.
std::vector<FrameScopeView::Cell> FrameScopeView::cells(const FrameMeter::Session& session,
                                                        FramePace::Pace pace) {
    std::vector<Cell> out;
    out.push_back({pace == FramePace::Pace::calm ? "60" : "120", "mode", Tint::primary});
    out.push_back({std::to_string(framesPerSecond(session)), "fps", Tint::primary});
    const int drops = session.liveDroppedCount();
    out.push_back({std::to_string(drops), drops == 1 ? "drop" : "drops",
                   drops != 0 ? Tint::poor : Tint::good});
    const double hitch = session.liveHitchRatio();
    out.push_back({frameScopeWhole(hitch), "ms/s", tintFor(hitch)});
    if (auto lane = session.lastLane())
        out.push_back({frameScopeWhole(lane->ratio), laneName(lane->label),
                       tintFor(lane->ratio)});
    return out;
}

ui::View FrameScopeView::body(ui::Context& ctx) const {
    if (pump) ctx.observe(*pump);
    ctx.observe(PaceClock::shared());
    auto moving = ctx.state<bool>("moving", false);
    // The sessions are read without being observed, so new figures appear only when something
    // else, such as the pump or a pace change, runs body again.
    const auto& sessions = FrameMeter::shared().sessions;

    std::vector<ui::View> row;
    // Keeps the row clear of the close button, which is overlaid and takes no room in the layout.
    // The button covers 9 to 21 from the left; padding, this spacer and the gap after it put the
    // first cell at 10 + 10 + 10 = 30.
    row.push_back(ui::ColorView(Color::clear).frame(10 * k, 1));
    if (sessions.empty()) {
        row.push_back(ui::Text("no session")
                          .font(Font::system(10 * k))
                          .foreground(Color::secondary)
                          .fixedSize());
    } else {
        const auto row0 = cells(sessions.back(), PaceClock::shared().pace());
        // A row wider than the capsule is drawn smaller, so no cell is cut off.
        const double s = std::min(1.0, kWidth / rowWidth(row0, k));
        for (const Cell& c : row0) {
            row.push_back(
                ui::HStack({ui::Text(c.value)
                                .font(valueFont(k * s))
                                .foreground(frameScopeTintColor(c.tint))
                                .fixedSize(),
                            ui::Text(c.caption)
                                .font(captionFont(k * s))
                                .foreground(Color::white(1, 0.55))
                                .fixedSize()},
                           3 * k * s, ui::VerticalAlignment::center)
                    .tag(c.caption));
        }
    }
    ui::View content =
        ui::VStack({ui::HStack(std::move(row), 10, ui::VerticalAlignment::center)}, 8,
                   ui::HorizontalAlignment::leading)
            .padding(platform::EdgeInsets{4 * k, 10 * k, 4 * k, 10 * k})
            .flexFrame(std::nullopt, std::nullopt, INFINITY, std::nullopt, std::nullopt, INFINITY);

    ui::DragGesture drag;
    drag.minimumDistance = 4;
    drag.onChanged = [moving](const ui::DragValue&) {
        // The first change of a drag posts the begin and then an update as well. The drag's own
        // value is ignored, because the controller reads the pointer's position itself.
        if (!moving.get()) {
            moving.set(true);
            FrameScopeWindowController::beginMove();
        }
        FrameScopeWindowController::updateMove();
    };
    // Without this reset the next drag would post no begin, and the controller would go on
    // measuring from the old grab point.
    drag.onEnded = [moving](const ui::DragValue&) { moving.set(false); };

    ui::View closeLabel =
        ui::ZStack({ui::fill(ui::Circle{}, Color::rgb(1.0, 0.37, 0.34)),
                    ui::Symbol("xmark")
                        .font(Font::system(7 * k, FontWeight::heavy))
                        .foreground(Color::black.opacity(0.55))})
            .frame(12 * k, 12 * k);
    // The button captures a copy of the callback instead of this, so it does not depend on the
    // view value staying alive.
    auto onClose = this->onClose;
    ui::View closeButton = ui::Button(closeLabel,
                                      [onClose] {
                                          if (onClose) onClose();
                                      })
                               .buttonStyle(ui::ButtonStyle::plain)
                               .focusable(false)
                               .help("Close")
                               .tag("close")
                               .padding(platform::EdgeInsets{0, 9 * k, 0, 0});

    // The button is overlaid on the finished chrome, so it is drawn above the capsule. The dark
    // scheme is applied last and so covers both.
    return frameScopeChrome(content, 17 * k)
        .gesture(std::move(drag))
        .overlay(closeButton, ui::Alignment::leading())
        .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
}

// Takes the eight characters after the stamp's first blank: "X 12:34:56 Y" gives "12:34:56".
// Without a blank the time is "?", and a blank at the very end gives an empty time, since substr
// accepts a start equal to the length.
std::string ArrangeStampView::revisionLine() {
    const std::string& stamp = deployStamp();
    const auto blank = stamp.find(' ');
    const std::string time =
        blank == std::string::npos ? std::string("?") : stamp.substr(blank + 1, 8);
    return std::string(BuildInfo::kBuildStamp) + " \u00b7 " + time;
}

ui::View ArrangeStampView::body(ui::Context& ctx) const {
    std::vector<ui::View> lines;
    // Without a bus, or while its cell is empty, the stamp is just the revision line.
    if (bus) {
        ctx.observe(*bus);
        if (const auto& cell = bus->cell())
            lines.push_back(ui::Text(*cell)
                                .font(Font::system(11, FontWeight::semibold, FontDesign::monospaced))
                                .foreground(Color::green)
                                .fixedSize());
    }
    lines.push_back(ui::Text(revisionLine())
                        .font(Font::system(9, FontWeight::regular, FontDesign::monospaced))
                        .foreground(Color::white(1, 0.55))
                        .fixedSize());
    return frameScopeChrome(ui::VStack(std::move(lines), 3, ui::HorizontalAlignment::leading)
                                .padding(platform::EdgeInsets{5, 10, 5, 10}),
                            12)
        .fixedSize();
}

}  // namespace kestramond
