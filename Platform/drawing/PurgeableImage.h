#pragma once

// An image made once and read rarely (the application's icon, handed over at launch) whose pixels
// need not stay resident: `purge` lets them go and the next read draws them again, the same
// pixels under the same identity, so drawings keyed by it stay valid. Copies handed out before a
// purge keep their own pixels. One thread at a time.

#include <functional>
#include <utility>

#include "Platform/drawing/Image.h"

namespace platform::drawing {

class PurgeableImage {
public:
    using Draw = std::function<Image()>;

    PurgeableImage() = default;
    // Kept for good: a purge leaves it.
    explicit PurgeableImage(Image image) : image_(std::move(image)) {}
    // `image` is what `draw` makes; a purge lets it go, the next read calls `draw` again.
    PurgeableImage(Image image, Draw draw) : image_(std::move(image)), draw_(std::move(draw)) {}

    const Image& image() const {
        if (purged_) {
            const Image::Identity identity = image_.identity;
            image_ = draw_();
            image_.identity = identity;
            purged_ = false;
        }
        return image_;
    }

    // Lets the pixels go when they can be drawn again; nothing else changes for readers.
    void purge() {
        if (!draw_ || purged_) return;
        Image kept;
        kept.identity = image_.identity;
        image_ = std::move(kept);
        purged_ = true;
    }
    bool isPurged() const { return purged_; }

private:
    mutable Image image_;
    Draw draw_;
    mutable bool purged_ = false;
};

}  // namespace platform::drawing
