#pragma once

// The dot grid in a strip's grip: 3 rows of 2 dots at a row's left end, 2 rows of 3 at a
// column's top, centred in the frame the capsule gives it.

#include "Platform/ui/View.h"

namespace kestramond {

struct StripGrip {
    static constexpr double kDot = 3;
    static constexpr double kSpacing = 2.5;

    bool vertical = false;
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const StripGrip&) const = default;
};

}  // namespace kestramond
