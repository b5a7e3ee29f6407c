#include "Platform/appkit/WindowBacking.h"

#include <utility>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"

namespace platform {

WindowBacking::WindowBacking() = default;
WindowBacking::~WindowBacking() = default;

const drawing::DamageRegion& WindowBacking::update(const Window& window, double scale) {
    damage_.clear();
    const Size size = window.frame().size;
    if (!surface_ || size != size_ || scale != scale_) {
        surface_ = std::make_unique<drawing::RenderSurface>(size, scale);
        size_ = size;
        scale_ = scale;
        whole_ = true;
    }
    next_.clear();
    {
        drawing::RecordingSurface recording(size, scale, next_);
        drawWindowContent(recording.context(), window);
    }
    const drawing::PixelRect all{0, 0, surface_->pixelWidth(), surface_->pixelHeight()};
    if (whole_)
        damage_.add(all);
    else
        drawing::damageBetween(record_, next_, damage_);
    damage_.clipTo(all);
    std::swap(record_, next_);
    whole_ = false;
    if (damage_.empty()) return damage_;
    const drawing::DamageRegion area = drawing::drawingArea(record_, damage_, all);
    surface_->redraw(damage_, area, drawing::groupCorners(record_, area),
                     [&](drawing::GraphicsContext& g) { drawWindowContent(g, window); });
    pixelsDrawn_ += static_cast<std::uint64_t>(area.area());
    ++framesDrawn_;
    return damage_;
}

}  // namespace platform
