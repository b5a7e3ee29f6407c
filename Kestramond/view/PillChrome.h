#pragma once

// The small pieces the ring content wraps around pills, petals and the hub: the pill outline,
// the hover and confirm veil, a petal's placement, the alternate flip, the hub tilt, and the
// folder back face with its arrow. Values rebuilt at every evaluation; none keeps state.

#include <functional>
#include <optional>
#include <string>

#include "Kestramond/view/clocks/FolderBackLight.h"
#include "Kestramond/view/clocks/HandClock.h"
#include "Platform/ui/View.h"

namespace kestramond {

// A continuous rounded rectangle, or for a folder a circle of the shorter side. Changes are
// drawn at once, never interpolated.
struct PillShape {
    double cornerRadius = 0;
    bool isParent = false;
    platform::drawing::Path path(const platform::Rect& r) const;
    bool operator==(const PillShape&) const = default;
    static constexpr const char* kName = "PillShape";
};

struct PillVeil {
    double corner = 0;
    bool isHovered = false;
    bool isConfirmed = false;
    bool suppressHoverVeil = false;
    bool isParent = false;
    // 0.32 confirmed, else 0.16 hovered (unless suppressed), else 0.
    double veilOpacity() const;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
    bool operator==(const PillVeil&) const = default;
};

struct PetalPlacement {
    double scale = 1;
    bool reacting = false;
    std::optional<int> hoveredKey;
    std::optional<int> stickyKey;
    double open = 1;
    double fade = 1;
    platform::Point position;
    HandClock* hand = &HandClock::idle();
    bool dragging = false;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
};

struct AltFlipModifier {
    double degrees = 0;
    platform::ui::Axis3 axis;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
    bool operator==(const AltFlipModifier&) const = default;
};

struct HubTilt {
    double tx = 0;
    double ty = 0;
    bool animated = false;
    bool enabled = true;
    // The angle (degrees) and axis the tilt rotates by.
    double angle() const;
    platform::ui::Axis3 axis() const;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
    bool operator==(const HubTilt&) const = default;
};

// The back arrow; without a direction, the hub's turn-down-left arrow.
struct BackGlyph {
    double size = 0;
    std::optional<platform::ui::Color> ink;
    std::optional<double> towardDeg;
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const BackGlyph&) const = default;
};

// A pill face replaced by the back arrow while the back-light names its index.
struct FolderBackFace {
    FolderBackLight* light = &FolderBackLight::shared();
    int index = 0;
    double size = 0;
    std::optional<platform::ui::Color> ink;
    std::function<platform::ui::View()> content;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
