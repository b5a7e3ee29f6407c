#pragma once

// The tray column of arrange mode: the pills set aside while arranging, in a narrow column just
// left of the library column (or where the arranged ring's flank puts it). Built once, prewarmed
// parked, then faded in and out. Main thread.

#include <memory>
#include <optional>

#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Screen.h"

namespace kestramond {

class TrayPanel {
public:
    static TrayPanel& shared();

    // max(pill size, 40) + 40, from the live configuration.
    static double width();

    // Builds the column and parks it, unless it exists.
    void prewarm();
    // Fades the tray in at its frame on `screen` (else the main screen).
    void show(const std::optional<platform::Screen>& screen);

    // None until first built.
    std::shared_ptr<ZonePanel> panel;
};

}  // namespace kestramond
