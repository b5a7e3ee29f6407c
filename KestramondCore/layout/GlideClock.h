#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "Platform/foundation/Date.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

// The timing of a pointer glide to a new hub.
struct GlideClock {
    enum class Curve {
        septic,      // a symmetric seventh-power ease in and out
        folderOpen,  // the folder opening curve
    };

    struct Phase {
        enum class Kind { flying, preroll, landed };
        Kind kind = Kind::preroll;
        double eased = 0;  // flying: 0...1

        static Phase flying(double eased) { return {Kind::flying, eased}; }
        static Phase preroll() { return {Kind::preroll, 0}; }
        static Phase landed() { return {Kind::landed, 0}; }
        bool operator==(const Phase&) const = default;
    };

    static constexpr double preroll = 0.06;

    platform::Date start;  // when the glide starts moving, after its preroll
    Curve curve = Curve::septic;
    double duration = 0;

    // A `folderOpen` glide starts at `firedAt` and lasts the folder's opening; a septic glide
    // waits out its preroll and moves at 480 points per second within the bounds.
    GlideClock(platform::Date firedAt, double distance, double minDuration, double maxDuration,
               double preroll, Curve curve);

    // No preroll while the pointer trail shows.
    static double prerollFor(bool trailShowing);
    static double ease(double x);

    Phase phase(platform::Date at) const;
    // 0 before the start, 1 once landed, the eased fraction while flying.
    double fraction(platform::Date at) const;
    // When an evenly paced glide would have reached `eased`.
    platform::Date evenStamp(double eased) const;

    bool operator==(const GlideClock&) const = default;
};

// When opening a folder glides the pointer to the new hub, and when the hand takes over.
struct FolderOpenGlide {
    static constexpr double legacyMinDistance = 8;
    static constexpr std::string_view oldDate = "2026-08-23";
    static constexpr std::string_view newDate = "2026-09-23";
    static constexpr double takeOverStep = 10;
    static constexpr double echoCeiling = 80;
    static constexpr double catchFailsafe = 3;
    static constexpr double caughtReleaseStep = 2;

    static bool glides(bool switchOn, bool keySwitchOn, bool viaGesture, bool viaKey,
                       double distance, bool always);
    // The component of `motion` (dx, dy) along the way from `at` to `hub`.
    static double towardHub(platform::Point motion, platform::Point at, platform::Point hub);
    static bool handTakesOver(double travelTowardHub);
    static double backTravel(double total, double adding);
    static bool isWarpEcho(double dx, double dy);
    static bool catchesHand(bool catchOn, bool glideOn, bool viaGesture, bool viaKey,
                            bool fingerDown);
    static bool caughtHandReleases(double travelInward);
};

// When the hand has come to rest, so that a deferred step may run.
struct HandSettle {
    static constexpr double stillStep = 8;
    static constexpr double patience = 0.25;

    static bool settled(double step, double elapsed);
};

// A folder (or the open folder's hub) that springs open under a carried pill after a dwell.
struct FolderSpring {
    static constexpr double dwell = 0.6;

    struct Target {
        enum class Kind { folder, hub };
        Kind kind = Kind::hub;
        int seat = 0;  // folder: its seat on the root ring

        static Target folder(int seat) { return {Kind::folder, seat}; }
        static Target hub() { return {Kind::hub, 0}; }
        bool operator==(const Target&) const = default;
    };

    struct Arm {
        Target target;
        double since = 0;
        bool operator==(const Arm&) const = default;
    };

    enum class Outcome { open, refuse };

    struct Hub {
        platform::Point centre;
        double radius = 0;
    };

    struct Gate {
        std::optional<Target> target;
        std::optional<Target> blocked;
        bool operator==(const Gate&) const = default;
    };

    static std::optional<Arm> step(const std::optional<Arm>& arm,
                                   const std::optional<Target>& target, double now);
    static double progress(const Arm& arm, double now);
    static std::optional<Target> hubTarget(platform::Point hand, bool folderOpen,
                                           std::span<const Hub> hubs);
    static std::optional<int> hubHeld(platform::Point hand, bool folderOpen,
                                      std::span<const Hub> hubs);
    // Holds back a target that was just acted on until the hand leaves it.
    static Gate gate(const std::optional<Target>& target, const std::optional<Target>& blocked);
    static Outcome outcome(const Target& target, bool folderHasRoom);
};

}  // namespace kestramond
