#pragma once

// The frame HUD's content: a dark capsule with a red close button and a row of cells describing
// the frame session of the menu that is open or was last closed (pace, frames per second, dropped
// frames, hitch ms per second, the last mark's lane), redrawn three times a second and at every
// pace change. Dragging it posts the HUD's move notifications. Also the arrange stamp shown
// beside it while arrange mode is on in a developer build. Main thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/arrange/ArrangeStampBus.h"
#include "Kestramond/diagnostics/TickPump.h"
#include "Kestramond/log/FrameMeter.h"
#include "KestramondCore/layout/FramePace.h"
#include "Platform/drawing/Font.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct FrameScopeView {
    // How a cell's value is coloured.
    enum class Tint { primary, good, notice, poor };
    struct Cell {
        std::string value;
        std::string caption;
        Tint tint = Tint::primary;
        bool operator==(const Cell&) const = default;
    };

    static constexpr double k = 1.0;
    static constexpr double kWidth = 284;
    static constexpr double kHeight = 34;
    static constexpr double kPumpInterval = 1.0 / 3;

    std::function<void()> onClose;
    // Redraws the view at each tick; none: only pace changes redraw it.
    TickPump* pump = nullptr;

    static std::string laneName(std::string_view label);
    // A hitch ratio's tint: its band, compared unrounded.
    static Tint tintFor(double ratio);
    // Frames per second over the stamps' span, rounded half away from zero; 0 under two stamps or
    // without a span.
    static int framesPerSecond(const FrameMeter::Session& session);
    // The compact row's cells for a session at a pace.
    static std::vector<Cell> cells(const FrameMeter::Session& session, FramePace::Pace pace);
    // The compact row's width at a scale, close button and padding included.
    static double rowWidth(const std::vector<Cell>& cells, double scale);
    static platform::drawing::Font valueFont(double scale);
    static platform::drawing::Font captionFont(double scale);

    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct ArrangeStampView {
    ArrangeStampBus* bus = nullptr;
    // "<revision> · HH:mm:ss", the build's revision and time of day.
    static std::string revisionLine();
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
