#pragma once

// The ring's small paint primitives: the outline a pill body shows under its goo blur, the body
// filled with its tint or the ink, the hub's ink disc, and a dial's scale of 36 ticks.

#include <map>
#include <optional>
#include <vector>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Path.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/View.h"

namespace kestramond {

// A rounded rectangle inset and rounded as the blurred body's silhouette, computed at unscaled
// size. Animates (radius, blur); scale changes at once.
struct GooEdge {
    double radius = 0;
    double blur = 0;
    double scale = 1;

    platform::drawing::Path path(const platform::Rect& rect) const;
    static constexpr const char* kName = "GooEdge";
    bool operator==(const GooEdge&) const = default;
};

struct BodyPaint {
    double radius = 0;
    std::optional<platform::drawing::Color> tint;
    double inflate = 0;  // only a tinted body grows past its frame
    double gooBlur = 0;
    double gooScale = 1;

    // The filled outline for a frame, and its colour (the ring's ink without a tint).
    platform::drawing::Path outline(const platform::Rect& frame) const;
    platform::drawing::Color fill() const;
    void draw(platform::drawing::GraphicsContext& context, const platform::Rect& frame) const;
    // The outline as a view: a tinted body reaches `inflate` beyond its frame on every side.
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const BodyPaint&) const = default;
};

struct HubPaint {
    void draw(platform::drawing::GraphicsContext& context, const platform::Rect& frame) const;
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const HubPaint&) const = default;
};

struct DialScaleFace {
    static constexpr int kTicks = 36;
    static constexpr double kOuter = 0.855;  // of the radius, where every tick ends
    static constexpr double kRestOpacity = 0.15;

    std::optional<double> diameter;
    double rotationDeg = 0;  // counter-clockwise on screen
    std::optional<int> litIndex;
    std::map<int, double> trail;  // unlit ticks' opacities
    bool majorsOnly = false;
    platform::drawing::Color litColor = platform::drawing::Color::white(1);
    double slitScale = 1;

    struct Tick {
        int index = 0;
        platform::Point outer;
        platform::Point inner;
        double lineWidth = 0;
        platform::drawing::Color color;
        bool lit = false;
        bool operator==(const Tick&) const = default;
    };
    // The ticks drawn on a canvas of that size, in index order.
    std::vector<Tick> ticks(platform::Size canvas) const;
    void draw(platform::drawing::GraphicsContext& context, platform::Size canvas) const;
    // One canvas, framed `diameter` square when given, else the holder's size.
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const DialScaleFace&) const = default;
};

}  // namespace kestramond
