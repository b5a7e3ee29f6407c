/*
 * Holds the ring panel and the small view types around it: sizing, hit testing and the blur of a
 * ghost picture. The panel starts as a square at the origin and is kept in the dark appearance. A
 * resize or a click is settled in the container view itself, while the blur redraws its content
 * off screen and paints the result back.
 */
#include "Kestramond/menu/RadialMenuPanel.h"

#include <cmath>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

RadialMenuPanel::RadialMenuPanel(double size)
    : Panel(platform::Rect{0, 0, size, size}, platform::StyleMask::nonactivatingPanel,
            platform::BackingStore::buffered, false) {}

void RadialMenuPanel::syncAppearance() {
    // Returns early when already dark, so repeated calls do not set the appearance again.
    if (appearance() == platform::drawing::Appearance::darkAqua()) return;
    setAppearance(platform::drawing::Appearance::darkAqua());
}

void ResizingView::setFrame(const platform::Rect& frame) {
    NativeView::setFrame(frame);
    // Each direct subview fills the new bounds, whatever frame it had before.
    for (const auto& view : subviews()) view->setFrame(bounds());
}

platform::ui::NativeView* FirstMouseContainerView::hitTest(platform::Point p) {
    // With the frame at (30, 20), a point at (50, 60) becomes (20, 40). A hit returns this view,
    // never a subview.
    const platform::Point local{p.x - frame().minX(), p.y - frame().minY()};
    return bounds().contains(local) ? this : nullptr;
}

platform::ui::View GhostPictureBlur::body(platform::ui::Context& ctx) const {
    // Without a picture the radius is 0 and the content passes through undrawn.
    const double radius = picture ? picture->blur() : 0;
    if (radius <= 0) return content;
    // The content is drawn with room around it for the blur to spread into, so what reaches the
    // view's edges fades out instead of stopping hard.
    const platform::ui::EnvironmentValues env = ctx.env();
    return platform::ui::Canvas(
        [inner = content, radius, env](platform::drawing::GraphicsContext& g, platform::Size size) {
            // A radius of 4 gives a margin of 13 on each side.
            const double margin = std::ceil(3 * radius) + 1;
            const double scale = env.displayScale;
            auto image = platform::ui::ImageRenderer::render(
                inner.frame(size.width, size.height).padding(margin),
                {size.width + 2 * margin, size.height + 2 * margin}, scale, env);
            if (!image || !image->bitmap) return;
            platform::drawing::Bitmap pixels = *image->bitmap;
            // The bitmap is in pixels, so a radius of 4 at scale 2 blurs by 8.
            platform::drawing::blurBitmap(pixels, radius * scale);
            // Starting at minus the margin puts the content back where it was laid out.
            g.drawImage(platform::drawing::Image::fromBitmap(std::move(pixels), scale, "ghost"),
                        {-margin, -margin, size.width + 2 * margin, size.height + 2 * margin});
        });
}

}  // namespace kestramond
