#pragma once

// What the ring draws at its centre and around it: the hub's icon (a mark, a custom icon file,
// a symbol or text), the app-store mark, the split face while alternates are on, text set on an
// arc, the hub note on its arc, and the pointer drawn at the flight dot.

#include <functional>
#include <string>
#include <vector>

#include "Kestramond/view/KestramondMark.h"
#include "Kestramond/view/clocks/FlightDotClock.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct HubGlyph {
    std::string icon;
    double hubSize = 0;  // the hub's diameter
    platform::ui::Color color = platform::ui::Color::white(1);
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const HubGlyph&) const = default;
};

// The letter A of three capsules, in the caller's foreground.
struct AppStoreMark {
    double size = 0;
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const AppStoreMark&) const = default;
};

// The hub face while alternates are on: the face shrinks to the left, a divider and the option
// symbol appear on the right. Nothing is animated here.
struct HubAltSplit {
    bool on = false;
    double hubSize = 0;
    std::function<platform::ui::View()> face;
    platform::ui::View body(platform::ui::Context&) const;
};

// Text set glyph by glyph on a circle, centred at its top, each glyph upright to the circle.
struct ArcText {
    struct Glyph {
        std::string ch;
        double width = 0;
    };
    std::string text;
    double radius = 1;  // below 1 counts as 1
    platform::Point center;
    platform::ui::Font font;
    double tracking = 0;

    std::vector<Glyph> glyphs() const;
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const ArcText&) const = default;
};

// The hub note: white text on an arc just outside the hub, cut to fit 150 degrees.
struct HubArcText {
    std::string text;
    double hubRadius = 0;

    static platform::ui::Font font();
    double radius() const;
    // The text as shown: whole, or cut with an ellipsis.
    std::string shown() const;
    double side() const { return 2 * (radius() + 12); }
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const HubArcText&) const = default;
};

// The pointer at the flight dot while the panel glides: the program's own dot when its pointer
// style is on, else the arrow with its hot spot on the point.
struct FlightDotView {
    FlightDotClock* clock = nullptr;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
