#pragma once

// Reading what a schematic drew: one frame recorded at a phase, and small finders over the
// recorded fills and strokes by where they stand, how large they are and what colour they are.

#include <cmath>
#include <string>
#include <vector>

#include "Platform/drawing/Canvas.h"

namespace kestramond::testing {

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::drawing::Color;
using platform::drawing::DrawCommand;

template <class S>
std::vector<DrawCommand> recordFrame(const S& schematic, double phase, Size size = {160, 132}) {
    platform::drawing::RecordingContext recording(size);
    schematic.draw(recording.context(), size, phase);
    return recording.commands();
}

// The command's outline in the canvas's points.
inline Rect boundsOf(const DrawCommand& c) {
    return c.transform.apply(c.path.bounds());
}
// How opaque it draws: its colour's alpha times the layers around it.
inline double alphaOf(const DrawCommand& c) {
    return c.color.resolved(platform::drawing::ColorScheme::light).a * c.opacity;
}
inline bool isAccent(const Color& c) {
    return c.name() && std::string(c.name()) == "accent";
}
inline bool near(double a, double b, double tolerance = 0.01) {
    return std::abs(a - b) <= tolerance;
}
inline bool near(Point a, Point b, double tolerance = 0.01) {
    return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance);
}

// The commands of a kind centred at `c` (to 0.01 pt).
inline std::vector<DrawCommand> at(const std::vector<DrawCommand>& all, DrawCommand::Kind kind,
                                   Point c, double tolerance = 0.01) {
    std::vector<DrawCommand> out;
    for (const auto& cmd : all)
        if (cmd.kind == kind && cmd.kind != DrawCommand::Kind::text &&
            near(boundsOf(cmd).center(), c, tolerance))
            out.push_back(cmd);
    return out;
}
// Fills of a width and height (to 0.01 pt), anywhere.
inline std::vector<DrawCommand> sized(const std::vector<DrawCommand>& all, DrawCommand::Kind kind,
                                      double w, double h, double tolerance = 0.01) {
    std::vector<DrawCommand> out;
    for (const auto& cmd : all)
        if (cmd.kind == kind && cmd.kind != DrawCommand::Kind::text &&
            near(boundsOf(cmd).width(), w, tolerance) && near(boundsOf(cmd).height(), h, tolerance))
            out.push_back(cmd);
    return out;
}
inline std::size_t countAccent(const std::vector<DrawCommand>& all) {
    std::size_t n = 0;
    for (const auto& cmd : all) n += isAccent(cmd.color) ? 1 : 0;
    return n;
}
inline std::vector<DrawCommand> texts(const std::vector<DrawCommand>& all) {
    std::vector<DrawCommand> out;
    for (const auto& cmd : all)
        if (cmd.kind == DrawCommand::Kind::text) out.push_back(cmd);
    return out;
}
// The pointer dot and its ghosts: white discs 5.2 across.
inline std::vector<DrawCommand> dots(const std::vector<DrawCommand>& all) {
    return sized(all, DrawCommand::Kind::fill, 5.2, 5.2);
}

}  // namespace kestramond::testing
