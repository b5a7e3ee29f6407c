#include "Kestramond/menu/RadialMenuPanel.h"

namespace kestramond {

RadialMenuPanel::RadialMenuPanel(double size)
    : Panel(platform::Rect{0, 0, size, size}, platform::StyleMask::nonactivatingPanel,
            platform::BackingStore::buffered, false) {}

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

}  // namespace kestramond
