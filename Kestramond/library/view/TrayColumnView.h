#pragma once

// The tray column of arrange mode: the pills kept aside while arranging, newest at the bottom,
// each draggable onto the ring like a library row and removable with the minus badge shown on
// hover; "Clear" empties the tray. While a ring drag hovers the tray the card reads as a drop
// target. Main thread.

#include <cmath>
#include <vector>

#include "Kestramond/library/view/LibraryRow.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/kit/CardGlassChoice.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct TrayColumnView {
    PillLibrary* library = nullptr;
    CardGlassChoice* glass = nullptr;

    // The tray as rows, the front of the list (the pill added last) at the bottom.
    static std::vector<LibraryRow> rows(const std::vector<SliceConfig>& tray);
    // How far a hovered cell's minus badge reaches past its chip, from the raw pill size.
    static double bleed(double pillSize) {
        return pillSize >= 40 ? std::ceil(0.42 * pillSize + 11 - 0.5 * pillSize) + 2 : 10;
    }
    // The "Clear" button.
    void clear(std::size_t shown) const;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct TrayPillCell {
    LibraryRow row;
    double size = 40;
    // The minus badge.
    static void remove(const LibraryRow& row);
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
