#pragma once

// The layer the goo renderer draws into: it shows the renderer's last composite. Its drawable
// size, contents scale and frame are set only when they differ, so an unchanged frame writes
// nothing. Main thread only.

#include <optional>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform::drawing {

class GooLayer {
public:
    struct DrawableSize {
        int width = 0;
        int height = 0;
        bool operator==(const DrawableSize&) const = default;
    };

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) {
        if (hidden_ != hidden) hidden_ = hidden;
    }
    const DrawableSize& drawableSize() const { return drawableSize_; }
    double contentsScale() const { return contentsScale_; }
    const Rect& frame() const { return frame_; }
    const std::optional<Image>& composite() const { return composite_; }
    // Geometry writes that changed something.
    int geometryWrites() const { return geometryWrites_; }

    // Each only when it differs from what the layer has.
    void setGeometry(DrawableSize size, double scale, const Rect& frame);
    // The finished drawable, shown.
    void present(Image image);

private:
    bool hidden_ = false;
    DrawableSize drawableSize_;
    double contentsScale_ = 1;
    Rect frame_;
    std::optional<Image> composite_;
    int geometryWrites_ = 0;
};

}  // namespace platform::drawing
