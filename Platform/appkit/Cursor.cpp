#include "Platform/appkit/Cursor.h"

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Path.h"

namespace platform {

const Cursor& Cursor::arrow() {
    static const Cursor* arrow = [] {
        constexpr double kScale = 2;
        drawing::RenderSurface surface({17, 23}, kScale);
        drawing::Path outline;
        const Point points[] = {{4, 4},     {4, 19},    {7.5, 15.5}, {10, 21},
                                {12.5, 20}, {10, 14.5}, {15, 14.5}};
        outline.moveTo(points[0]);
        for (const Point& p : points) outline.lineTo(p);
        outline.close();
        drawing::StrokeStyle rim;
        rim.lineWidth = 2;
        rim.lineJoin = drawing::LineJoin::round;
        surface.context().stroke(outline, drawing::Color::white(1), rim);
        surface.context().fill(outline, drawing::Color::black);
        return new Cursor{surface.image("arrow cursor"), {4, 4}};  // kept for the process
    }();
    return *arrow;
}

}  // namespace platform
