#pragma once

// Stand-in for what a library row drag carries until the library views are built: a draft, a
// saved pill or a deleted pill by id, a copy of a ring pill, or the clipboard suggestion.

#include <optional>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct LibraryDragItem {
    enum class Kind { draft, template_, history, copy, suggestion };
    Kind kind = Kind::suggestion;
    std::optional<platform::Uuid> id;   // draft, template_, history
    std::optional<SliceConfig> pill;    // copy
    bool operator==(const LibraryDragItem&) const = default;

    static LibraryDragItem draft(platform::Uuid id) { return {Kind::draft, id, std::nullopt}; }
    static LibraryDragItem template_(platform::Uuid id) { return {Kind::template_, id, std::nullopt}; }
    static LibraryDragItem history(platform::Uuid id) { return {Kind::history, id, std::nullopt}; }
    static LibraryDragItem copy(SliceConfig pill) { return {Kind::copy, std::nullopt, std::move(pill)}; }
    static LibraryDragItem suggestion() { return {}; }
};

}  // namespace kestramond
