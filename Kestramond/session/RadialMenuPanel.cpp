#include "Kestramond/session/RadialMenuPanel.h"

#include <algorithm>

#include "Platform/ui/HostingView.h"

namespace kestramond {

RadialMenuPanel::RadialMenuPanel(double size)
    : Panel(platform::Rect{0, 0, size, size}, platform::StyleMask::nonactivatingPanel,
            platform::BackingStore::buffered, false) {
    // Its first frame after the chord is the one the user waits for.
    setKeepsDrawingWhenIdle(true);
}

void RadialMenuPanel::syncAppearance() {
    if (appearance() == platform::drawing::Appearance::darkAqua()) return;
    setAppearance(platform::drawing::Appearance::darkAqua());
}

void ResizingView::setFrame(const platform::Rect& frame) {
    NativeView::setFrame(frame);
    for (const auto& view : subviews()) view->setFrame(bounds());
}

platform::ui::NativeView* FirstMouseContainerView::hitTest(platform::Point p) {
    const platform::Point local{p.x - frame().minX(), p.y - frame().minY()};
    return bounds().contains(local) ? this : nullptr;
}

platform::ui::View GhostPictureBlur::body(platform::ui::Context&) const {
    const double radius = picture ? picture->blur() : 0;
    // Blurred where it is drawn, the ring's native parts included; the edges fade into
    // transparency rather than stopping hard. The blur stays in the tree at radius 0, so a
    // change of radius never rebuilds the ring beneath it.
    return content.blur(std::max(radius, 0.0));
}

}  // namespace kestramond
