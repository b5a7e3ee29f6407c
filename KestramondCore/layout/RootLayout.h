#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "KestramondCore/layout/RingLayout.h"

namespace kestramond {

// One pill of the root ring.
struct RootRow {
    platform::Uuid id;
    platform::Point rest;
    bool operator==(const RootRow&) const = default;
};

// The one pill drawn straight into the hub: 0 at rest, 1 (or more) at the centre.
struct RootLean {
    platform::Uuid id;
    double t = 0;
    bool operator==(const RootLean&) const = default;
};

// The one pill being torn off the ring.
struct RootTear {
    platform::Uuid id;
    platform::Point bloomPoint;
    double t = 0;  // not clamped
    platform::Size drift;
    bool operator==(const RootTear&) const = default;
};

// The one pill slid out along its spoke to ask for confirmation.
struct RootSlide {
    platform::Uuid id;
    double out = 0;  // distance from the ring centre
    bool operator==(const RootSlide&) const = default;
};

// Everything one frame of the root ring needs.
struct RootState {
    std::vector<RootRow> rows;  // drawing order
    double pillSize = 0;
    std::optional<RootLean> lean;
    std::optional<RootTear> tear;
    std::optional<RootSlide> confirm;
    std::unordered_map<platform::Uuid, platform::Point> carry;  // offset from the rest point
    std::unordered_map<platform::Uuid, RootGlide> glides;
    double emerged = 0;  // 0 with every pill at the centre, 1 fully out; not clamped
    bool departing = false;
    FanReaction reaction;

    bool operator==(const RootState&) const = default;
};

// One placed root pill.
struct RootPlaced {
    platform::Uuid id;
    platform::Point rest;
    platform::Point target;  // where the pill heads this frame
    double clock = 0;        // the emergence factor applied to it
    platform::Point drawn;   // target × clock + reaction offset
    bool operator==(const RootPlaced&) const = default;
};

struct RootLayout {
    // One placed pill per row, in row order.
    static std::vector<RootPlaced> place(const RootState& state);
    // The same into a list the caller keeps, so a frame allocates nothing once it has grown.
    static void place(const RootState& state, std::vector<RootPlaced>& out);
};

}  // namespace kestramond
