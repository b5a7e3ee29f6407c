#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "KestramondCore/layout/FanGeometry.h"
#include "KestramondCore/layout/RingLayout.h"

namespace kestramond {

// One petal row.
struct FanRow {
    platform::Uuid id;
    int seat = 0;  // index into the fan frame's seat angles
    bool operator==(const FanRow&) const = default;
};

// The petal slid outward to ask for confirmation.
struct FanConfirm {
    platform::Uuid id;
    double pullT = 0;  // 0 at its seat, 1 fully out; not clamped
    bool operator==(const FanConfirm&) const = default;
};

// The folder pill being torn off the ring, taking its fan with it.
struct FanTear {
    platform::Point offset;  // the fan-frame centre made from it is where the folder heads
    double t = 0;            // not clamped
    platform::Size drift;
    bool operator==(const FanTear&) const = default;
};

// Everything one frame of an open or closing fan needs.
struct FanState {
    enum class Phase { open, closing };

    Phase phase = Phase::open;
    FanStyle style = FanStyle::centered;
    double folderDeg = 0;
    platform::Point folderSeat;
    double orbit = 0;
    double pillSize = 0;
    double rootChord = 0;
    int count = 0;
    std::vector<FanRow> rows;  // drawing order
    std::optional<platform::Point> pullOut;
    double openT = 0;   // not clamped
    double closeT = 0;  // the petals' clock clamps it below at 0
    std::optional<FanConfirm> confirm;
    std::unordered_map<platform::Uuid, platform::Point> carry;
    std::optional<platform::Point> folderCarry;
    std::optional<FanTear> tear;
    double folderEmerged = 0;
    FanReaction reaction;

    bool operator==(const FanState&) const = default;
};

// One placed petal.
struct FanPlaced {
    platform::Uuid id;
    int seat = 0;
    platform::Point rest;    // the seat point on the frame
    platform::Point home;    // after the confirm slide
    platform::Point target;  // home plus carry
    platform::Point drawn;
    platform::Point strandTarget;
    bool operator==(const FanPlaced&) const = default;
};

struct FanPicture {
    FanFrame frame;
    platform::Point folderDrawn;
    platform::Point anchor;         // where the petals grow from this frame
    std::vector<FanPlaced> petals;  // row order

    // The first petal with that id.
    std::optional<FanPlaced> petal(const platform::Uuid& id) const;
    // The petal with the lowest seat whose seat point (not its drawn point) lies within `radius`;
    // equal seats go to the earlier petal.
    std::optional<FanPlaced> petalHit(platform::Point at, double radius) const;

    bool operator==(const FanPicture&) const = default;
};

struct FanLayout {
    static FanPicture place(const FanState& state);
    // The same into a picture the caller keeps, so a frame allocates nothing once it has grown.
    static void place(const FanState& state, FanPicture& out);
    static platform::Point folderDrawn(const FanState& state);
    static platform::Size reactionOffset(const FanState& state, const platform::Uuid& id,
                                         platform::Point origin, platform::Point rest);
    static platform::Size chargeOffset(const FanState& state, const platform::Uuid& id,
                                       platform::Point origin, platform::Point rest);
    static platform::Point lerp(platform::Point a, platform::Point b, double t);
};

}  // namespace kestramond
