#pragma once

// The side panel's tabs, in the tab bar's order, with the title and symbol each button shows,
// and the tab bar's button: the tab's symbol filling its share of the bar, its frame the source
// the bar's plate follows, the title shown under it while hovered. A developer build lists all
// six tabs, any other build the five without Dev. Main thread.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/View.h"

namespace kestramond {

enum class SidePanelTab { open, use, look, app, tryouts, dev };

struct SidePanelTabs {
    static constexpr std::array<SidePanelTab, 6> allCases{SidePanelTab::open,    SidePanelTab::use,
                                                          SidePanelTab::look,    SidePanelTab::app,
                                                          SidePanelTab::tryouts, SidePanelTab::dev};
    // The case name.
    static std::string_view rawValue(SidePanelTab tab);
    // Exactly one of the six raw values; none for any other text.
    static std::optional<SidePanelTab> fromRawValue(std::string_view raw);
    static std::string_view title(SidePanelTab tab);
    static std::string_view symbol(SidePanelTab tab);
    static std::vector<SidePanelTab> shown();
};

struct SidePanelTabButton {
    SidePanelTab tab = SidePanelTab::open;
    bool selected = false;
    // The matched-geometry namespace of the bar's plate.
    std::string plate;
    std::function<void()> action;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
