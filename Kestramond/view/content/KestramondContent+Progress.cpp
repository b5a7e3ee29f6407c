// The confirmation wash: a light fill in the pill's own outline rising from its bottom edge with
// the confirmation progress, until the pill is full. Clicks pass through it.

#include <algorithm>

#include "Kestramond/view/PillChrome.h"
#include "Kestramond/view/content/KestramondContent.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// The lower `progress` of the frame, full width, aligned to the bottom edge.
struct ProgressWashMask {
    double progress = 0;
    platform::drawing::Path path(const platform::Rect& r) const {
        const double h = std::clamp(progress, 0.0, 1.0) * r.height();
        return platform::drawing::Path::rect({r.minX(), r.maxY() - h, r.width(), h});
    }
    static constexpr const char* kName = "ProgressWashMask";
    bool operator==(const ProgressWashMask&) const = default;
};

}  // namespace

ui::View KestramondContent::progressRing(double progress, bool isParent) const {
    const double corner = model ? model->appearance().pillCornerRadius : 0;
    return ui::fill(PillShape{corner, isParent}, ui::Color::white(1).opacity(0.22))
        .clipShape(ProgressWashMask{progress})
        .allowsHitTesting(false)
        .transition(ui::Transition::opacityOnly());
}

}  // namespace kestramond
