#pragma once

// How a link mark's glyph behaves while a row is dragged: it goes to the row the preview moves
// its row to, travels with the dragged row, or stays on its seat.

namespace kestramond {

struct GlyphRide {
    enum class Kind { followsPreview, rides, pinnedToSeat };
    Kind kind = Kind::pinnedToSeat;
    int row = 0;  // the previewed row, for `followsPreview` only

    static GlyphRide followsPreview(int row) { return {Kind::followsPreview, row}; }
    static GlyphRide rides() { return {Kind::rides, 0}; }
    static GlyphRide pinnedToSeat() { return {Kind::pinnedToSeat, 0}; }
    bool operator==(const GlyphRide&) const = default;
};

}  // namespace kestramond
