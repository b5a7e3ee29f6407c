#pragma once

// One line of the pill library: the pill it shows, what dragging or clicking it carries, its
// texts, marks and times. Rows are plain values rebuilt whenever the library's content is; the
// views identify them by `id`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Kestramond/config/PillHome.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/library/view/LibraryDragItem.h"
#include "KestramondCore/library/SuggestionRank.h"
#include "Platform/foundation/Date.h"

namespace kestramond {

struct LibraryRow {
    std::string id;
    SliceConfig slice;
    LibraryDragItem item;
    std::optional<std::string> detail;
    // The already-here mark: the symbol, its tooltip and the home a click on it reveals.
    std::optional<std::string> badge;
    std::optional<std::string> badgeHelp;
    std::optional<PillHome> badgeHome;
    std::optional<platform::Date> when;
    std::optional<std::string> section;
    std::optional<PillHome> home;
    std::int64_t fires = 0;
    // Only on command rows (save, saved layouts, community presets): they are not pills to place.
    std::function<void()> tapAction;
    // Only on links for a page open in front: keeps the link in the tray.
    std::function<void()> keepAction;
    bool kept = false;
    std::optional<SuggestionTier> tier;

    // A row carrying a copy of `pill`, every other field empty.
    static LibraryRow copy(std::string id, SliceConfig pill) {
        LibraryRow row;
        row.id = std::move(id);
        row.item = LibraryDragItem::copy(pill);
        row.slice = std::move(pill);
        return row;
    }
};

}  // namespace kestramond
