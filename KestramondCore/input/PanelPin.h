#pragma once

namespace kestramond {

// Whether the side panel gives way to an opening ring, and whether input outside closes it.
struct PanelPin {
    static bool yieldsToMenu(bool pinned) { return !pinned; }
    static bool closesOnOutsideInput(bool pinned) { return !pinned; }
};

}  // namespace kestramond
