/*
 * Lists the categories in declaration order, taken from the enum's name table, and in three fixed
 * display orders chosen by lane and menu.
 */
#include "KestramondCore/library/LibraryCategory.h"

namespace kestramond {

const std::array<LibraryCategory, LibraryCategories::kCount>& LibraryCategories::allCases() {
    // Built at compile time, so a table with fewer than kCount entries fails to compile.
    static constexpr std::array<LibraryCategory, kCount> all = [] {
        std::array<LibraryCategory, kCount> out{};
        for (std::size_t i = 0; i < kCount; ++i)
            out[i] = platform::EnumTable<LibraryCategory>::entries[i].first;
        return out;
    }();
    return all;
}

std::vector<LibraryCategory> LibraryOrder::categories(
    std::optional<GrammarEngine::PickerLane> lane, bool appMenu) {
    using C = LibraryCategory;
    // The window lane is tested first, so it wins over appMenu. A new category has to be added to
    // each list by hand.
    if (lane && *lane == GrammarEngine::PickerLane::window)
        return {C::window,  C::layouts,    C::mostUsed,  C::suggestion, C::saved,  C::starters,
                C::forApp,  C::otherMenus, C::community, C::history,    C::shared};
    if (appMenu)
        return {C::layouts, C::forApp,     C::suggestion, C::history,   C::mostUsed, C::saved,
                C::otherMenus, C::starters, C::window,    C::community, C::shared};
    return {C::layouts, C::suggestion, C::saved,     C::mostUsed, C::starters, C::forApp,
            C::otherMenus, C::window,  C::community, C::history,  C::shared};
}

}  // namespace kestramond
