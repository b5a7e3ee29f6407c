#pragma once

// What the open ring keeps of a trackpad lift and the compass's lean: the lift pending while the
// hand travels, a compass swap being finished, a refused seat bouncing back. `Seat` is the
// controller's compass seat. Main thread only.

#include <optional>
#include <string>

#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

template <class Seat>
struct CompassLeanState {
    // What lifting the fingers would do now: drill into a folder, or switch to a compass seat
    // (with the lean recorded with it, which counts for equality only).
    struct LiftPending {
        enum class Kind { drill, compass };
        Kind kind = Kind::drill;
        SliceConfig pill;  // drill
        Seat seat{};       // compass
        int index = 0;     // compass
        double t = 0;      // compass
        bool operator==(const LiftPending&) const = default;
    };
    struct Finish {
        Seat seat{};
        int index = 0;
        double startT = 0;
        double startedAt = 0;
    };
    struct Refusal {
        int index = 0;
        double startedAt = 0;
        bool cued = false;
        std::string message;
        std::string log;
    };
    std::optional<LiftPending> liftPending;
    std::optional<Finish> compassFinish;
    std::optional<Refusal> compassRefusal;
    std::optional<int> compassRefusedIndex;
    bool compassRefusedHandWasInsideHub = false;
};

}  // namespace kestramond
