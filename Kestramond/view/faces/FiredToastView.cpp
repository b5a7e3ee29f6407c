/*
 * Hands the pill to a PillChip with the app icon face switched on, then pads the chip by 8 on
 * every side.
 */
#include "Kestramond/view/faces/FiredToastView.h"

#include "Kestramond/view/faces/PillChip.h"

namespace kestramond {

platform::ui::View FiredToastView::body(platform::ui::Context&) const {
    PillChip chip;
    chip.slice = slice;
    chip.size = pillSize;
    chip.showLabel = showLabels;
    chip.appIconFace = true;
    chip.switcher = switcher;
    chip.round = false;
    return platform::ui::View(chip).padding(8);
}

}  // namespace kestramond
