#pragma once

// A checker of arrange-mode motion. Given where pills were drawn at two moments and which clock
// carried each, it reports every breach of the laws arrange motion keeps; it also reads a
// recorded motion trace (comma-separated values under a header line). It records nothing.
//
//   M1  across a release no pill but the dragged one moves: a commit is a cut
//   M2  the dragged pill's one motion across a release is a glide or a settle from the hand
//   M3  a row never mixes a spring with glides or settles; arrange motion never rides a spring
//   M5  a hover preview moves only the pills the operation touches
//   M6  a preview is reversible: when the hand comes back every pill is back, none vanished
//   M7  a published drop marker matches the seat the release takes; a refused hover shows none
//   TRACE  a trace row has at least seven columns and a known driver

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/foundation/Coding.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct MotionLaw {
    // What carries a pill's motion.
    enum class Clock { glide, hand, settle, cut, spring };

    struct Placement {
        platform::Point point;
        Clock clock = Clock::glide;
        bool operator==(const Placement&) const = default;
    };

    struct Violation {
        std::string law;
        std::string pill;
        std::string detail;
        // law — pill: detail
        std::string description() const;
        bool operator==(const Violation&) const = default;
    };

    // A pill's key to where it was drawn and by which clock.
    using Picture = std::map<std::string, Placement>;

    // A distance breaks a limit when it is more than `tolerance`; a distance that is not a
    // finite number always does, and is written "∞" or "NaN" instead of a count of points.
    static std::vector<Violation> checkRelease(const Picture& held, const Picture& committed,
                                               const std::string& dragged, double tolerance);
    static std::vector<Violation> checkHover(const Picture& resting, const Picture& hovering,
                                             const std::set<std::string>& touched,
                                             double tolerance);
    static std::vector<Violation> checkRowKinds(const std::string& row,
                                                const std::map<std::string, Clock>& clocks);
    static std::vector<Violation> checkReversible(const Picture& atA, const Picture& backToA,
                                                  double tolerance);
    static std::vector<Violation> checkMarker(std::optional<int> markedSeat,
                                              std::optional<int> committedSeat, bool refused);
    static std::vector<Violation> checkTrace(std::string_view csv, const std::string& name);
};

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::MotionLaw::Clock> {
    using Clock = kestramond::MotionLaw::Clock;
    static constexpr std::array entries{
        std::pair{Clock::glide, std::string_view{"glide"}},
        std::pair{Clock::hand, std::string_view{"hand"}},
        std::pair{Clock::settle, std::string_view{"settle"}},
        std::pair{Clock::cut, std::string_view{"cut"}},
        std::pair{Clock::spring, std::string_view{"spring"}},
    };
};
