#pragma once

// One open-folder row for one arrange frame: a petal's main pill with its optional alternative.

#include <optional>

#include "KestramondCore/arrange/SeatPreview.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

struct ArrangeFanRow {
    struct Alt {
        platform::Uuid id{};
        std::optional<int> slot = std::nullopt;  // its own shelf seat; none while it rides
        // `onShelf` false: previewed onto the petal ring, as a main pill.
        std::optional<SeatPreview> preview = std::nullopt;
        std::optional<SeatPreview> shelfPreview = std::nullopt;
        std::optional<double> parkedShown = std::nullopt;  // degrees
        platform::Size settle{};
        platform::Size makeWay{};
        bool operator==(const Alt&) const = default;
    };

    platform::Uuid id{};
    int rowSeat = 0;  // the petal seat the row rests on
    std::optional<SeatPreview> preview = std::nullopt;
    std::optional<double> mainShown = std::nullopt;  // degrees; none without an aim
    platform::Size settle{};
    platform::Size makeWay{};
    std::optional<Alt> alt = std::nullopt;
    bool operator==(const ArrangeFanRow&) const = default;
};

}  // namespace kestramond
