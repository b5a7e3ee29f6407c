/*
 * Builds the chips' shared panel and finds the area to place it in; the panel starts at (0, 0) and
 * is not put on screen here, so the caller does both.
 */
#include "Kestramond/diagnostics/DevChipPanel.h"

#include <optional>

#include "Kestramond/windows/Screens.h"
#include "Platform/appkit/Screen.h"

namespace kestramond {

std::shared_ptr<ZonePanel> devChipPanel(platform::Size size, platform::WindowLevel level) {
    auto panel = std::make_shared<ZonePanel>(platform::Rect(0, 0, size.width, size.height),
                                             platform::StyleMask::nonactivatingPanel,
                                             platform::BackingStore::buffered, false);
    panel->wantsKey = false;
    panel->wantsMain = false;
    // Both are needed for a shaped chip: an opaque window or a painted background would fill the
    // corners around it.
    panel->setOpaque(false);
    panel->setClearBackground(true);
    panel->setHasShadow(true);
    panel->setLevel(level);
    panel->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                 platform::CollectionBehavior::fullScreenAuxiliary);
    panel->setMovableByWindowBackground(true);
    return panel;
}

platform::Rect devChipArea() {
    std::optional<platform::Screen> screen = Screens::primary();
    // With no screen at all, a fixed rectangle still gives callers something to place against.
    if (!screen) screen = platform::Screen::main();
    return screen ? screen->visibleFrame : platform::Rect(0, 0, 1440, 900);
}

}  // namespace kestramond
