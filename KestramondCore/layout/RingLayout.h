#pragma once

#include <optional>

#include "KestramondCore/layout/ArmCharge.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

// Ring coordinates: points relative to the hub centre; the direction of angle a is (cos a, sin a),
// so with y down −90° is straight up and angles grow clockwise. Offsets written as "vectors"
// (dx, dy) are carried in a Point.

namespace kestramond {

// The fire reaction and the armed pill's charge, shared by the root ring and the folder fans.
struct FanReaction {
    std::optional<platform::Uuid> firedID;
    double pulse = 0;   // the reaction is live while below 1
    bool undo = false;  // the fired pill's undo window keeps the reaction live at any pulse
    bool inPlace = false;
    std::optional<platform::Point> aim;
    std::optional<platform::Uuid> armedID;
    ArmCharge::Sample charge;

    // The reaction of pill `id` is live.
    bool reacting(const platform::Uuid& id) const;

    bool operator==(const FanReaction&) const = default;
};

// A pill gliding toward a point.
struct RootGlide {
    platform::Point centre;
    double t = 0;  // not clamped
    bool operator==(const RootGlide&) const = default;
};

struct RingLayout {
    // A pill heading for a point: from its rest point by `t` (not clamped), plus a free offset.
    struct Tear {
        platform::Point bloomPoint;
        double t = 0;
        platform::Size drift;
    };

    // Where a root pill heads this frame; the first rule that applies wins: lean (above 0),
    // tear, confirm slide, carry (not exactly zero), glide, rest.
    static platform::Point rootTarget(platform::Point rest, std::optional<double> lean,
                                      const std::optional<Tear>& tear,
                                      std::optional<double> confirmOut,
                                      std::optional<platform::Point> carry,
                                      const std::optional<RootGlide>& glide);

    // The fire pulse's pull-out plus the armed charge, for the pill resting at `rest`.
    static platform::Size reactionOffset(const FanReaction& reaction, double pillSize,
                                         const platform::Uuid& id, platform::Point origin,
                                         platform::Point rest);
    static platform::Size chargeOffset(const FanReaction& reaction, const platform::Uuid& id,
                                       platform::Point origin, platform::Point rest);

    // a + (b − a)·t per coordinate, t not clamped.
    static platform::Point lerp(platform::Point a, platform::Point b, double t);

    // The hub's displaced centre for a lean given in units of the orbit.
    static platform::Point hubPoint(platform::Size lean, double orbit);

    // The root ring's radius raised so that `count` pills (2 or more) stand 8 points apart:
    // max(orbit, (pillSize + 8) / (2 sin(π / count))). Fewer than 2 pills keep `orbit`.
    static double frameOrbit(double orbit, double pillSize, int count);
};

}  // namespace kestramond
