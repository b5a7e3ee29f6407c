#pragma once

// The landing preview of a carried strip: a translucent rounded outline the size of the
// landing capsule, in a click-through window just below the carried strip. The outline thickens
// while the landing is latched to an edge centre, a corner or a neighbour. Main thread.

#include <memory>

#include "Platform/appkit/Window.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Observation.h"
#include "Platform/ui/View.h"

namespace kestramond {

class StripGhost {
public:
    struct GhostModel {
        platform::ui::Observed<double> radius{20.0};
        platform::ui::Observed<double> line{1.5};
    };

    static constexpr int kLevel = 100;
    static constexpr double kGrow = 2;

    static StripGhost& shared();

    // Builds the window ahead of use, rendered once off screen.
    void prewarm();
    // `rect` is the landing capsule (screen points, y up); `under` the carried strip's window.
    void show(const platform::Rect& rect, double radius, bool centred, const platform::Window& under);
    void hide();

    platform::Panel* panel() const { return panel_.get(); }
    GhostModel& model() { return model_; }

private:
    StripGhost() = default;
    void makePanel();

    std::shared_ptr<platform::Panel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
    GhostModel model_;
};

// The outline over the whole window: inset 2 points, so its outer edge lies on the landing.
struct GhostView {
    StripGhost::GhostModel* model = nullptr;
    platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace kestramond
