#pragma once

// Rounded bottom corners on screens with a camera housing: two small click-through windows at
// the cursor's level paint the area outside a 16-point rounded corner black. Every sync builds
// them again from the setting and the screens. One shared instance; main thread.

#include <memory>
#include <vector>

#include "Kestramond/windows/OverlayPanel.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/drawing/Path.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

// Paints one corner's outside black (even-odd: the bounds less the rounded corner).
class CornerView : public platform::ui::NativeView {
public:
    explicit CornerView(ScreenCorners::Corner corner) : corner_(corner) {}
    std::string className() const override { return "CornerView"; }
    ScreenCorners::Corner corner() const { return corner_; }
    // What is filled, in a y-down view of `size`, with the even-odd rule.
    static platform::drawing::Path fillPath(ScreenCorners::Corner corner, platform::Size size);
    void drawContent(platform::drawing::GraphicsContext& g) const override;

private:
    ScreenCorners::Corner corner_;
};

class ScreenCornersController {
public:
    static ScreenCornersController& shared();

    // Rebuilds the corner windows from the setting and the screens.
    void sync();
    const std::vector<std::shared_ptr<OverlayPanel>>& windows() const { return windows_; }

private:
    ScreenCornersController() = default;
    void tearDown();

    std::vector<std::shared_ptr<OverlayPanel>> windows_;
};

}  // namespace kestramond
