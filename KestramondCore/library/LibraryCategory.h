#pragma once

// The library's categories, and the order its column shows them in for the menu being arranged.
// Pure.

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/foundation/Coding.h"

namespace kestramond {

// Stored and compared by its raw name; declaration order is `allLibraryCategories()`.
enum class LibraryCategory {
    suggestion,
    saved,
    history,
    layouts,
    mostUsed,
    starters,
    forApp,
    otherMenus,
    shared,
    community,
    window,
};

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::LibraryCategory> {
    using C = kestramond::LibraryCategory;
    static constexpr std::array entries{
        std::pair{C::suggestion, std::string_view{"suggestion"}},
        std::pair{C::saved, std::string_view{"saved"}},
        std::pair{C::history, std::string_view{"history"}},
        std::pair{C::layouts, std::string_view{"layouts"}},
        std::pair{C::mostUsed, std::string_view{"mostUsed"}},
        std::pair{C::starters, std::string_view{"starters"}},
        std::pair{C::forApp, std::string_view{"forApp"}},
        std::pair{C::otherMenus, std::string_view{"otherMenus"}},
        std::pair{C::shared, std::string_view{"shared"}},
        std::pair{C::community, std::string_view{"community"}},
        std::pair{C::window, std::string_view{"window"}},
    };
};

namespace kestramond {

struct LibraryCategories {
    static constexpr std::size_t kCount = 11;
    // The categories in declaration order.
    static const std::array<LibraryCategory, kCount>& allCases();
    static std::string_view rawValue(LibraryCategory category) { return platform::enumName(category); }
    // Exact and case-sensitive.
    static std::optional<LibraryCategory> fromRawValue(std::string_view raw) {
        return platform::enumFromName<LibraryCategory>(raw);
    }
};

struct LibraryOrder {
    // Every category once, in the order the column shows them: the window lane leads with
    // window commands; a menu of an app leads with layouts and the app's own shortcuts.
    static std::vector<LibraryCategory> categories(std::optional<GrammarEngine::PickerLane> lane,
                                                   bool appMenu);
};

}  // namespace kestramond
