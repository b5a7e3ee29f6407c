#pragma once

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace kestramond {

// The pace of the display link that drives the open ring: fast while something moves, calm
// when nothing does or when frames keep arriving late.
struct FramePace {
    enum class Pace {
        fast,  // 80...120 frames per second, preferring 120
        calm,  // 60
    };

    // What travels on the ring this frame.
    struct Travel {
        bool emergence = false;
        bool frameRun = false;
        bool springs = false;
        bool folderClose = false;
        bool layerFlight = false;
        bool compass = false;
        bool tear = false;
        bool windowCard = false;
        bool recenterGlide = false;
        bool arranging = false;
        bool onScreen = false;

        // The names of the flags that are set, in declaration order, for the pacing log line.
        std::vector<std::string> names() const;
        bool any() const;
        // These two rewrite ring geometry on every frame.
        bool writesRingEachFrame() const;

        bool operator==(const Travel&) const = default;
    };

    // Per-frame runs that are slow by nature (a dwell or a hold) and do not make the ring fast.
    static const std::set<std::string>& calmRuns();

    // Holds the ring at the calm rate for a while when frames keep arriving late; a cap that
    // follows soon after the last one holds twice as long, up to `maxHold`.
    class Governor {
    public:
        static constexpr double window = 0.25;
        static constexpr int lateToDrop = 3;
        static constexpr double baseHold = 1.0;
        static constexpr double maxHold = 4.0;
        static constexpr double probation = 0.5;
        static constexpr double lateFactor = 1.5;

        static bool isLate(double gap, double expected);

        // Feeds one frame at time `at`.
        void frame(double at, bool late);

        bool capped() const { return capped_; }
        double hold() const { return hold_; }
        // While capped: the time from which the next frame brings the pace back.
        double cappedUntil() const { return cappedAt_ + hold_; }

        bool operator==(const Governor&) const = default;

    private:
        bool capped_ = false;
        double hold_ = baseHold;
        std::vector<double> late_;
        double cappedAt_ = 0;
        double upshiftedAt_ = -std::numeric_limits<double>::infinity();
    };

    struct Range {
        float min = 0;
        float max = 0;
        float preferred = 0;
        bool operator==(const Range&) const = default;
    };

    static Pace pace(const Travel& travel);
    static Pace pace(const Travel& travel, const Governor& governor);
    static Range range(Pace pace);
};

// The time step animations advance by for a measured frame gap.
struct FrameStep {
    static constexpr double stallClamp = 0.05;
    static constexpr double firstStep = 1.0 / 120;

    static double dt(double gap, bool first);
};

}  // namespace kestramond
