#pragma once

// One category of the library's overview: a header with its title and a chevron that opens it,
// then its first rows (four, or as many as needed to show the last row in front of the user)
// and a line counting the rest, or its empty state. Main thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/library/view/LibraryRow.h"
#include "Platform/drawing/Image.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct CategoryCard {
    std::string title;
    std::vector<LibraryRow> rows;
    double pill = 40;
    std::string emptyGlyph;
    std::string emptyHint;
    std::optional<platform::drawing::Image> titleIcon;
    bool appIconFace = true;
    std::function<void()> onOpen;

    // How many rows the card shows.
    static std::size_t shownCount(const std::vector<LibraryRow>& rows);
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
