#pragma once

// One line of every library list: the pill as a chip (a command row: its symbol in a circle),
// its title, what it does with its key caps, a suggestion tag or where it already lives, a keep
// button for links open in front, and the whole detail as a tooltip. Presses on it click, drag
// or run the command. Main thread.

#include <optional>
#include <string>

#include "Kestramond/library/view/LibraryRow.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct LibraryListRow {
    LibraryRow row;
    double pill = 40;
    // On its own glass card (search results) instead of inside a card.
    bool glass = false;
    bool appIconFace = true;

    // The app a switch pill (context, hotkey or system of an app) is bound to.
    std::optional<std::string> boundApp() const;
    // The tooltip: what it does (and its age), where it lives, how often it fired.
    std::string detailLine() const;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

// The 14-point mark before a home's title: the icon of the menu the pill lives in.
struct LibraryHomeMark {
    std::optional<PillHome> home;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
