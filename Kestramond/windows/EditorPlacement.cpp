/*
 * Computes a centred frame for an editor window, builds the panel that can take that frame, and
 * passes on window changes through a single callback slot. The frame and the panel are separate
 * steps: the panel starts at the origin, and the caller places and shows it. A reset hook empties
 * the slot, so the slot is tested before each call.
 */
#include "Kestramond/windows/EditorPlacement.h"

#include "Platform/appkit/Screen.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

namespace {

[[maybe_unused]] const bool kEditorPlacementResettable = [] {
    platform::ResetHooks::add("EditorPlacement",
                              [] { EditorPlacement::onWindowsChanged = nullptr; });
    return true;
}();

// Centres a length in [low, high], then keeps it 8 points inside: the low edge first, the high
// edge last, so the high edge wins when the length does not fit.
double editorPlacementClamp(double mid, double length, double low, double high) {
    // For a length of 1000 between 0 and 1000, centring gives 0, the low edge raises it to 8, and
    // the high edge then pulls it back to -8.
    double origin = mid - length / 2;
    if (origin <= low + 8) origin = low + 8;
    if (high - length - 8 < origin) origin = high - length - 8;
    return origin;
}

}  // namespace

platform::Rect EditorPlacement::frame(platform::Size size, double, bool) {
    const std::optional<platform::Screen> screen = platform::Screen::underCursor();
    if (!screen) return {{0, 0}, size};
    const platform::Rect v = screen->visibleFrame;
    return {editorPlacementClamp(v.midX(), size.width, v.minX(), v.maxX()),
            editorPlacementClamp(v.midY(), size.height, v.minY(), v.maxY()), size.width,
            size.height};
}

void EditorPlacement::windowsChanged() {
    if (platform::RunLoop::isMainThread() && onWindowsChanged) onWindowsChanged();
    // The slot is read again when this task runs, so a callback replaced or cleared in the
    // meantime is respected.
    platform::MainQueue::async([] {
        if (onWindowsChanged) onWindowsChanged();
    });
}

std::shared_ptr<ZonePanel> EditorPlacement::cardPanel(
    platform::Size size, platform::WindowLevel level,
    std::shared_ptr<platform::ui::NativeView> content) {
    auto made =
        std::make_shared<ZonePanel>(platform::Rect({0, 0}, size),
                                    platform::StyleMask::titled | platform::StyleMask::closable |
                                        platform::StyleMask::fullSizeContentView,
                                    platform::BackingStore::buffered, false);
    made->setTitleHidden(true);
    made->setTitlebarAppearsTransparent(true);
    made->setLevel(level);
    made->setHidesOnDeactivate(false);
    made->setMovableByWindowBackground(true);
    // The returned shared pointer owns the panel, so closing must not release it as well.
    made->setReleasedWhenClosed(false);
    made->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                platform::CollectionBehavior::fullScreenAuxiliary);
    made->setContentView(std::move(content));
    return made;
}

}  // namespace kestramond
