// The hub's face: its glyph, the open submenu's folder, the back arrow, the search readout or an
// app icon, with the alternate split, the Pomodoro clock and tint, the press scale and the alarm
// buttons.

#include "Kestramond/view/content/KestramondContent.h"

namespace kestramond {

double KestramondContent::hubGlyphFraction(std::string_view icon) {
    if (icon == "kestramond.mark") return 0.54;
    if (icon == "kestramond.appmark") return 0.46;
    if (icon == "macwindow") return 0.36;
    if (icon == "safari") return 0.4;
    return 0.38;
}

}  // namespace kestramond
