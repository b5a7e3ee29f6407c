#pragma once

// What a library row hands over when it is dragged or clicked: a draft, a saved pill or a
// deleted pill by entry id, a pill carried by value, or the clipboard suggestion current when the
// drag starts. The ring's controller resolves it into a fresh-id pill when the drag begins.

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
