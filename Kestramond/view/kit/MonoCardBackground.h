#pragma once

// The background of cards and floating panels across the program: one of five looks chosen by
// the card glass style. "frost" (and any unknown name) and "clear" are the program's own live
// glass (a tuned blur under a dark film and a hairline), "original" and "apple" the system's
// glass material, and with reduced transparency (the system's or the configuration's) an almost
// opaque plain card. The live blur runs only while the card is within 120 pt of the visible part
// of its scroll area and no container suspended the glass (`GlassSuspendedKey`).

#include <optional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct MonoCardBackground {
    double radius = 0;
    // Passed by callers (the veil's full-screen glass passes true, the ring's glass pad false);
    // the drawing does not read it.
    bool steady = false;
    std::string style;
    // When given, the card's glass is clipped to it instead of the rounded rectangle.
    std::optional<platform::ui::AnyShape> outline;

    // How far beyond the card its blur stays alive while scrolled out of sight.
    static constexpr double kReach = 120;
    // The blur radius and film opacity of a tuned style ("clear" or any other name).
    static double tunedBlur(const std::string& style) { return style == "clear" ? 3 : 40; }
    static double tunedFilm(const std::string& style) { return style == "clear" ? 0.3 : 0.05; }

    platform::ui::View body(platform::ui::Context& ctx) const;
    // The glass in `shape`; `clipTuned` clips the tuned look to it.
    platform::ui::View glass(platform::ui::Context& ctx, platform::ui::AnyShape shape,
                             bool clipTuned, bool inView) const;
};

}  // namespace kestramond
