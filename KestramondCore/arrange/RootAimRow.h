#pragma once

// One main pill of the root ring as the arrange aims see it, with its parked alternative.

#include <optional>

#include "KestramondCore/arrange/SeatPreview.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

// An alternative parked on the root ring's shelf.
struct RootParkedAlt {
    platform::Uuid id{};
    int slot = 0;  // the seat at whose shelf spot it is parked
    std::optional<SeatPreview> preview{};
    bool dragged = false;
    bool operator==(const RootParkedAlt&) const = default;
};

struct RootAimRow {
    platform::Uuid id{};
    double seatDeg = 0;    // the angle of the pill's seat as the ring lays it out
    double seatOrbit = 0;  // the radius of that seat
    std::optional<SeatPreview> preview{};
    // Replaces `seatDeg` when there is no preview: the pill displaced by a compass trade heads
    // for the dragged pill's seat.
    std::optional<double> tradeDeg{};
    bool dragged = false;
    std::optional<RootParkedAlt> parked{};
    bool operator==(const RootAimRow&) const = default;
};

}  // namespace kestramond
