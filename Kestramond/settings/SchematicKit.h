#pragma once

// What the looping schematics share: the phase of their 6 s loop, taken from the wall date so
// that every schematic on screen shows the same moment (or a fixed phase for still pictures); the
// 160 x 132 design box fitted into any canvas; the eased ramps; and the drawn elements of the
// ring (seat pills and the hub as round pills, the chosen pill as a rounded square, the pointer
// dot, the check badge and the key cap). Pills and the hub are drawn in a copy of the context
// with a drop shadow at the element's opacity.

#include <optional>
#include <string_view>

#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/Date.h"
#include "Platform/ui/TimelineView.h"
#include "Platform/ui/View.h"

namespace kestramond::schematic {

using platform::Point;
using platform::Size;
using platform::drawing::GraphicsContext;

inline constexpr double kLoopSeconds = 6;
inline constexpr double kBoxWidth = 160;
inline constexpr double kBoxHeight = 132;

// The ring of the commit, compass and gesture schematics.
inline constexpr Point kHub{80, 64};
inline constexpr Point kChosenSeat{112.9, 45};
inline constexpr Point kSeats[5] = {{112.9, 83}, {80, 102}, {47.1, 83}, {47.1, 45}, {80, 26}};
// The pointer's travel from the hub to the chosen seat.
inline constexpr Point kTravel{32.9, -19};
inline constexpr double kSeatRadius = 10.5;
inline constexpr double kHubRadius = 11.3;

// The phase: the fixed one when given, unwrapped; else the date's place in the loop, counted in
// seconds since 2001-01-01.
double phase(std::optional<double> phaseOverride, platform::Date date);
// 0 up to `a`, 1 from `b`, smoothstep between.
double ramp(double p, double a, double b);

// Scales and centres the design box in a canvas of `size`.
void fitDesignBox(GraphicsContext& g, Size size);

// The 12 x 2.5 label bar (or a shorter one) with its top-left corner at `origin`.
void labelBar(GraphicsContext& g, Point origin, double width = 12);
// A round pill (a seat pill, radius 10.5 at rest; the hub, 11.3): black, a faint white outline, the
// label bar centred; with the drop shadow, at `opacity` (nothing at 0).
void roundPill(GraphicsContext& g, Point center, double radius, double opacity,
               double outlineWidth = 0.75);

// How the chosen pill is outlined while it is not lit.
struct PillOutline {
    double opacity = 0.1;
    double width = 0.75;
};
// The rounded-square pill of side `side` (corner 0.3 of it), black, with the drop shadow at
// `opacity`: lit (highlight above 0.01) it takes the accent over the black at 0.85 of the
// highlight and an accent outline 1.6 wide, else the white outline given; its label bar below
// the centre.
void chosenPill(GraphicsContext& g, Point center, double side, double highlight,
                PillOutline outline, double opacity);
// A rounded square like the chosen pill, with a white outline and its label bar below the
// centre, with the drop shadow at `opacity`.
void squarePill(GraphicsContext& g, Point center, double side, double corner, PillOutline outline,
                double opacity);

// The white pointer dot, 5.2 across, at `opacity` (nothing at 0.01 or less).
void pointerDot(GraphicsContext& g, Point at, double opacity);
// The accent disc with a white tick on `hubCenter` (nothing at 0.01 or less).
void checkBadge(GraphicsContext& g, Point hubCenter, double amount);
// The 26 x 16 key cap with its glyph, at `opacity`.
void keyCap(GraphicsContext& g, Point topLeft, double fillOpacity, std::string_view glyph,
            double opacity);

// A schematic's view: a timeline at up to 30 frames a second whose canvas draws one frame of
// `s` at the phase of the timeline's date (or its fixed phase).
template <class S>
platform::ui::View timelineCanvas(const S& s) {
    return platform::ui::TimelineView(
        platform::ui::TimelineSchedule::animation(1.0 / 30), [s](platform::Date date) {
            const double p = phase(s.phaseOverride, date);
            return platform::ui::Canvas(
                [s, p](GraphicsContext& g, Size size) { s.draw(g, size, p); });
        });
}

}  // namespace kestramond::schematic
