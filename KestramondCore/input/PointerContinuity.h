#pragma once

#include <cstdint>
#include <optional>

#include "Platform/geometry/Point.h"

namespace kestramond {

// Whether the pointer's position can be trusted as the user's hand.
struct PointerContinuity {
    static constexpr double maxHandGap = 120;  // points
    static constexpr int driverStreamCount = 30;
    static constexpr double driverSpan = 3;  // seconds

    struct Verdict {
        enum class Kind { jumped, trusted };
        Kind kind = Kind::trusted;
        double gap = 0;               // with jumped
        bool crossedDisplay = false;  // with jumped

        static Verdict jumped(double gap, bool crossedDisplay) {
            return {Kind::jumped, gap, crossedDisplay};
        }
        static Verdict trusted() { return {}; }
        bool operator==(const Verdict& o) const {
            return kind == o.kind &&
                   (kind != Kind::jumped || (gap == o.gap && crossedDisplay == o.crossedDisplay));
        }
    };

    // Compares where the pointer is as the ring opens with where the trusted hand last had it;
    // both in global display coordinates.
    static Verdict verdict(platform::Point open, std::optional<platform::Point> trusted,
                           bool sameDisplay, double maxGap);
    // No source process (hardware) or our own process.
    static bool isTrustedSource(std::int64_t pid, std::int64_t ownPid) {
        return pid == 0 || pid == ownPid;
    }
    // A steady foreign stream is an input driver.
    static bool streamIsDriver(int count, double span) {
        return count >= driverStreamCount && span <= driverSpan;
    }
};

}  // namespace kestramond
