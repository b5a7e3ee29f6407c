#pragma once

// Small views of the library column: rows stacked with dividers between them, the line shown
// where a category has no rows, the already-here badge on a row's chip, and the round button
// that keeps a suggested link in the tray. Main thread.

#include <functional>
#include <string>
#include <vector>

#include "Kestramond/library/view/LibraryRow.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct LibraryRowStack {
    std::vector<LibraryRow> rows;
    double pill = 40;
    bool appIconFace = true;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct LibraryEmptyLine {
    std::string glyph;
    std::string hint;
    double pill = 40;
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const LibraryEmptyLine&) const = default;
};

struct LibraryBadge {
    LibraryRow row;
    platform::ui::View body(platform::ui::Context& ctx) const;
    // A tap on the badge: reveals the pill's home on the ring, when there is one and a ring.
    static void tapped(const LibraryRow& row);
};

struct LibraryKeepButton {
    bool kept = false;
    std::function<void()> action;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
