#pragma once

// Stand-in for the ring content's dial tick scale until the ring content view is built: its
// inputs, drawn as a plain ring of the given diameter (or its container's size).

#include <map>
#include <optional>

#include "Platform/ui/View.h"

namespace kestramond {

struct DialScaleFace {
    std::optional<double> diameter;
    double rotationDeg = 0;
    int litIndex = 0;
    std::map<int, double> trail;
    bool majorsOnly = false;
    platform::ui::Color litColor = platform::ui::Color::white(1);
    double slitScale = 1;

    platform::ui::View body(platform::ui::Context&) const {
        platform::ui::StrokeStyle line;
        line.lineWidth = 1.5;
        platform::ui::View ring =
            platform::ui::stroke(platform::ui::Circle{}, litColor.opacity(0.5), line);
        return diameter ? ring.frame(*diameter, *diameter) : ring;
    }
    bool operator==(const DialScaleFace&) const = default;
};

}  // namespace kestramond
