#pragma once

// The system's open and save panels, shown above every window of the program (level 106) and
// kept in the zone bookkeeping: while the last one presented is visible, its frame is one more
// zone in which the ring does not take pointer events. Main thread only.

#include <optional>
#include <string_view>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

struct SystemPanel {
    // Above the program's floating panels (102) and its pickers (103).
    static constexpr platform::WindowLevel kLevel = 106;
    // The content type of the JSON files the program's panels offer.
    static constexpr std::string_view kJsonContentType = "public.json";

    // Raises and centres the panel, activates the program and makes the panel key; remembers it
    // and reports its moves, resizes, occlusion changes and close as window changes. The caller
    // starts the panel itself afterwards. Every caller passes no screen (the window system
    // centres the panel).
    static void present(platform::SavePanel& panel,
                        const std::optional<platform::Screen>& screen = std::nullopt);
    // The panel presented last, while it lives; none once it is released.
    static platform::Window* panel();

private:
    static std::optional<int>& panelNumber();
    static std::vector<platform::NotificationCenter::Token>& observers();
};

}  // namespace kestramond
