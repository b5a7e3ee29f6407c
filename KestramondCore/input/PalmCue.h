#pragma once

#include <optional>
#include <span>
#include <string>

namespace kestramond {

// Whether one contact of a trackpad tap is a palm or a resting thumb rather than a finger, so
// that the tap counts one finger fewer. Positions are normalised 0…1 with y growing upward.
struct PalmCue {
    struct Contact {
        double x = 0;
        double y = 0;
        double size = 0;
        double major = 0;  // the contact ellipse's axes, as the trackpad reports them
        double minor = 0;
        double density = 0;  // pressure density
        bool operator==(const Contact&) const = default;
    };

    struct Verdict {
        int count = 0;                   // fingers after the verdict
        std::optional<int> dropped;      // the contact judged not a finger
        std::optional<std::string> why;  // the reason, for the log
        bool operator==(const Verdict&) const = default;
    };

    static constexpr double palmMajor = 17.5;
    static constexpr double palmMinor = 9.7;
    static constexpr double palmDensity = 1.5;       // alone marks a palm
    static constexpr double palmDensityFloor = 0.8;  // least density for the axis tests
    static constexpr double sizeCeiling = 1.5;       // largest size of a finger
    static constexpr double edgeSide = 0.08;         // left and right edge bands
    static constexpr double edgeBottom = 0.1;        // bottom edge band
    static constexpr double spreadRatio = 2;         // in spreads of the others: an outlier
    static constexpr double pairGap = 0.55;          // two fingers of one tap lie no further apart

    static bool isPalmShaped(const Contact& contact);
    // The first test that drops a contact decides: shape, size, pair gap or spread, edge.
    static Verdict fingers(std::span<const Contact> contacts);
};

}  // namespace kestramond
