#pragma once

// The sizes and switches a pill face is drawn with, the planner's surface they give, and the
// planner's facts of a pill.

#include <cmath>
#include <optional>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/layout/FaceEngine.h"

namespace kestramond {

struct FaceMetrics {
    double pillSize = 0;
    double iconSize = 0;
    double labelSize = 0;
    bool showLabels = false;
    std::optional<SwitcherIconScale> switcher;  // set on launcher surfaces
    bool compassPortal = false;
    double scale = 1;
    bool appIconFace = false;
    std::optional<SwitcherIconScale> appIconScale;  // used when `switcher` is none
    bool metered = false;

    static double fraction(SwitcherIconScale scale);
    FaceSurface surface() const;
    bool operator==(const FaceMetrics&) const = default;
};

// What the planner needs to know of a pill.
FaceFacts faceFacts(const SliceConfig& slice, bool appIconFace, std::optional<FaceHint> hint);

}  // namespace kestramond
