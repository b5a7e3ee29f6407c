#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/geometry/Point.h"

namespace kestramond {

// The state of a compass swap: a lean toward a compass pill, committed to that pill's lane,
// and the arrival of the lane's ring.
struct CompassTransition {
    enum class Kind { leaning, committed, idle, arriving };

    Kind kind = Kind::idle;
    int index = 0;     // leaning, committed
    double t = 0;      // leaning, committed: 0...1
    std::string lane;  // committed

    static CompassTransition leaning(int index, double t) { return {Kind::leaning, index, t, {}}; }
    static CompassTransition committed(int index, double t, std::string lane) {
        return {Kind::committed, index, t, std::move(lane)};
    }
    static CompassTransition idle() { return {}; }
    static CompassTransition arriving() { return {Kind::arriving, 0, 0, {}}; }

    bool swapInFlight() const { return kind == Kind::committed || kind == Kind::arriving; }
    std::optional<int> leanIndex() const;
    double leanT() const;

    bool operator==(const CompassTransition&) const = default;
};

struct CompassSwapEvent {
    enum class Kind { lean, commit, shown, dismissed };

    Kind kind = Kind::dismissed;
    std::optional<int> index;  // lean
    double t = 0;              // lean
    std::string lane;          // commit
    bool swapArrival = false;  // shown

    static CompassSwapEvent lean(std::optional<int> index, double t) {
        return {Kind::lean, index, t, {}, false};
    }
    static CompassSwapEvent commit(std::string lane) {
        return {Kind::commit, std::nullopt, 0, std::move(lane), false};
    }
    static CompassSwapEvent shown(bool swapArrival) {
        return {Kind::shown, std::nullopt, 0, {}, swapArrival};
    }
    static CompassSwapEvent dismissed() { return {}; }

    bool operator==(const CompassSwapEvent&) const = default;
};

// The rules of leaning from the hub toward a compass pill; angles here are radians.
struct CompassSwap {
    static constexpr double deadzone = 5;
    static constexpr double leanDeadzoneHubFraction = 0.5;
    static constexpr double aimJitter = 10;
    static constexpr double hubFollowTau = 0.1;
    static constexpr double arrivalT = 0.97;
    static constexpr double headingDwell = 0.25;
    static constexpr double leanStickiness = 0.5235987755982988;      // π/6
    static constexpr double leanHoldClearance = 0.17453292519943295;  // π/18
    static constexpr double leanHoldFloor = 0.3490658503988659;       // π/9
    static constexpr double bodyHandoverLift = 0.08;
    static constexpr double leanGain = 1.5;

    struct LeanCandidate {
        int index = 0;
        double angle = 0;  // from the hub to the pill, radians
        double reach = 0;  // distance at which a lean toward it is complete
        bool operator==(const LeanCandidate&) const = default;
    };

    // Steadies the aim: changes smaller than the jitter keep the last accepted direction.
    struct AimFilter {
        std::optional<platform::Point> anchor;

        platform::Point feed(double dx, double dy, double jitter);
        void reset() { anchor.reset(); }

        bool operator==(const AimFilter&) const = default;
    };

    enum class Entrance { bloom, converge, rigid };

    struct Lean {
        int index = 0;
        double t = 0;       // the lean to draw
        double commit = 0;  // the commit amount: distance alone
        bool operator==(const Lean&) const = default;
    };

    static double leanDeadzone(double hubRadius);
    static bool refusalClears(double distance, double hubRadius, bool handWasInsideHub);
    static double hubFollow(double current, double target, double dt);
    static double leanCurve(double progress);
    // The pill leaned toward, sticking to the one held while the aim stays near it.
    static std::optional<Lean> lean(double dx, double dy,
                                    const std::vector<LeanCandidate>& candidates, double deadzone,
                                    std::optional<int> holding, double stickiness,
                                    std::optional<double> holdFrom, double holdClearance);
    static bool commits(double commit);
    static CompassTransition step(const CompassTransition& transition,
                                  const CompassSwapEvent& event);
    static bool swapEnabled(std::string_view style);
    static Entrance entrance(bool laneSwitch, bool swapArrival);
    static bool hubHittable(const CompassTransition& transition);
};

}  // namespace kestramond
