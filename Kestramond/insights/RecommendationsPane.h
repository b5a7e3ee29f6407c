#pragma once

// Stand-in for the recommendations pane until usage and recommendations are built: the settings
// window's Suggestions tab shows it, and it shows nothing.

#include "Platform/ui/View.h"

namespace kestramond {

struct RecommendationsPane {
    platform::ui::View body(platform::ui::Context&) const { return {}; }
    bool operator==(const RecommendationsPane&) const = default;
};

}  // namespace kestramond
