#pragma once

// Where a drag previews a pill: a seat of its ring, or the shelf spot outside that seat.

namespace kestramond {

struct SeatPreview {
    int row = 0;  // root: a seat number; folder: a petal seat index
    bool onShelf = false;
    bool operator==(const SeatPreview&) const = default;
};

}  // namespace kestramond
