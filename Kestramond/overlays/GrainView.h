#pragma once

// The veil's film grain: one shared 256 × 256 noise tile, drawn tiled over the view so that one
// tile pixel covers `grainScale` device pixels. Its opacity is the view's alpha.

#include "Platform/drawing/Image.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

class GrainView : public platform::ui::NativeView {
public:
    std::string className() const override { return "GrainView"; }
    double grainScale = 1;

    void drawContent(platform::drawing::GraphicsContext& g) const override;
    // The tile put down once as a repeating pattern through the view's alpha and its fade: no
    // full-screen group to fill, cut and lay down at each showing.
    bool drawContentWithEffects(platform::drawing::GraphicsContext& g) const override;

    // The noise tile, made on first use: random grey levels at alphas of 24 to 72 (of 255),
    // premultiplied.
    static const platform::drawing::Image& noiseTile();
};

}  // namespace kestramond
