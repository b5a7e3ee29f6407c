#pragma once

// The row of small dots under a launch pill: one per open window of its app, grey when the app
// runs without a counted window.

#include "Platform/drawing/Color.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct RunningDot {
    double scale = 1;
    bool gray = false;

    static const platform::drawing::Color& grayColor();
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const RunningDot&) const = default;
};

struct RunningDotsBelow {
    int count = 0;
    double pillSize = 0;
    double scale = 1;
    bool gray = false;

    // How many dots fit under the pill, at least one.
    static int shown(int count, double pillSize);
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const RunningDotsBelow&) const = default;
};

}  // namespace kestramond
