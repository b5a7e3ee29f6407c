#pragma once

// The library sheet: every pill the user can start from, in three sections (the pills of the
// live menus by layer, the saved pills, the recently edited pills by kind), each a card that
// hands a fresh-id copy to `onPick`; saved and history rows can be deleted. "Done" (or Escape)
// reports through `onCancel`; the presenter closes the sheet. Main thread.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/usage/PillLibrary.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct PillLibrarySheet {
    std::function<void(const SliceConfig&)> onPick;
    std::function<void()> onCancel;
    // The library shown and observed; none: the shared one.
    PillLibrary* library = nullptr;

    struct HistoryGroup {
        std::string title;
        std::vector<PillLibrary::Entry> entries;
    };
    // The history by kind, the largest group first (equal sizes in order of first appearance).
    static std::vector<HistoryGroup> historyGroups(const std::vector<PillLibrary::Entry>& history);
    // "Shortcuts", "Apps", … or the stored kind capitalised word by word.
    static std::string typeName(const SliceConfig& pill);
    static std::string displayTitle(const SliceConfig& pill);
    static std::string subtitle(const SliceConfig& pill);

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
