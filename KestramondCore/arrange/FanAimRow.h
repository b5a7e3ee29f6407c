#pragma once

// One main pill of the open folder as the arrange aims see it, with its parked alternative.

#include <optional>

#include "KestramondCore/arrange/SeatPreview.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

// An alternative parked in the open folder.
struct FanParkedAlt {
    platform::Uuid id{};
    int seat = 0;  // its previewed seat, else its shifted seat, else its own slot
    bool dragged = false;
    bool promoted = false;  // the drag previews it into a main seat
    bool operator==(const FanParkedAlt&) const = default;
};

struct FanAimRow {
    platform::Uuid id{};
    // Where the pill is placed now: its previewed seat, else its shifted seat, else its own seat.
    SeatPreview placed{};
    int row = 0;  // the pill's index in the folder's pill list
    bool dragged = false;
    std::optional<FanParkedAlt> parked{};
    bool operator==(const FanAimRow&) const = default;
};

}  // namespace kestramond
