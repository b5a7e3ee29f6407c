#pragma once

// The layer the goo renderer draws into: its contents are the renderer's last composite. Its
// drawable size, contents scale and frame are set only when they differ, so an unchanged frame
// writes nothing; nothing on it animates implicitly. Main thread only.

#include <optional>

#include "Platform/drawing/Image.h"
#include "Platform/drawing/Layer.h"
#include "Platform/geometry/Rect.h"

namespace platform::drawing {

class GooLayer : public Layer {
public:
    struct DrawableSize {
        int width = 0;
        int height = 0;
        bool operator==(const DrawableSize&) const = default;
    };

    GooLayer();

    bool isHidden() const { return hidden(); }
    void setHidden(bool hide) {
        if (hidden() != hide) hidden = hide;
    }
    const DrawableSize& drawableSize() const { return drawableSize_; }
    const std::optional<Image>& composite() const { return contents(); }
    // Geometry writes that changed something.
    int geometryWrites() const { return geometryWrites_; }

    // Each only when it differs from what the layer has.
    void setGeometry(DrawableSize size, double scale, const Rect& frame);
    // The finished drawable, shown.
    void present(Image image);

private:
    DrawableSize drawableSize_;
    int geometryWrites_ = 0;
};

}  // namespace platform::drawing
