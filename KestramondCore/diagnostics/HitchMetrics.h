#pragma once

// How smoothly frames were delivered, judged from a display link's recorded stamps: per-frame
// lateness, the hitch ratio (ms of lateness per second), its band, dropped frames and their
// cause, a lateness histogram, and late frames charged to labelled marks. Inputs are parallel
// lists of seconds on the media clock; index i of every list is frame i, and targets[i] −
// stamps[i] is frame i's period. Lateness and gaps are milliseconds.

#include <array>
#include <map>
#include <string>
#include <vector>

namespace kestramond {

struct HitchMetrics {
    // The highest ratio that is still good (the "target" of frame reports), and noticeable.
    static constexpr double goodRatio = 5.0;
    static constexpr double noticeRatio = 10.0;
    // Seconds after a mark during which late frames are charged to its label.
    static constexpr double markWindow = 0.35;
    // Seconds from a session's first frame that form its open phase.
    static constexpr double openSpan = 0.25;

    enum class Band { good, notice, poor };

    struct Mark {
        double t = 0;
        std::string label;
        bool operator==(const Mark&) const = default;
    };
    struct Charge {
        double ms = 0;
        int count = 0;
        double span = 0;
        bool operator==(const Charge&) const = default;
    };
    using Attribution = std::map<std::string, Charge>;

    struct DropCauses {
        int busy = 0;
        int held = 0;
        bool operator==(const DropCauses&) const = default;
    };
    struct Histogram {
        // < 1 ms, 1 to < 4, 4 to < 8, 8 to < 16, ≥ 16 ms.
        std::array<int, 5> buckets{};
        // The share of the late milliseconds in frames at least 4 ms late.
        double massOverFourMs = 0;
        bool operator==(const Histogram&) const = default;
    };

    // The label of time no mark covers.
    static constexpr const char* uncovered = "\u2014";

    static double budgetMs(double hz) { return 1000.0 / hz; }
    // max(0, stamps[i+1] − targets[i]) in ms for each frame but the last; empty unless both
    // lists hold the same number (≥ 2) of values.
    static std::vector<double> lateness(const std::vector<double>& stamps,
                                        const std::vector<double>& targets);
    // Summed lateness over the stamps' span; 0 for an empty or non-increasing span.
    static double ratio(const std::vector<double>& stamps, const std::vector<double>& targets);
    // Frame gaps (ms) against a budget: their summed excess, and that per second of the gaps.
    static double hitchMs(const std::vector<double>& gapsMs, double budgetMs);
    static double ratio(const std::vector<double>& gapsMs, double budgetMs);
    static bool meetsStandard(double ratio) { return ratio <= goodRatio; }
    static Band band(double ratio);
    // A frame whose next stamp comes `late` after its target drops ⌊late / period⌋ frames once
    // late reaches a period.
    static int droppedCount(const std::vector<double>& stamps, const std::vector<double>& targets);
    // Drops of frames whose busy time filled their period count as busy, the others as held.
    static DropCauses dropCauses(const std::vector<double>& stamps,
                                 const std::vector<double>& targets,
                                 const std::vector<double>& busy);
    static Histogram latenessHistogram(const std::vector<double>& stamps,
                                       const std::vector<double>& targets);
    // Late milliseconds per label: each mark owns the `markWindow` after it (cut at the next
    // mark), "—" the time no mark covers.
    static Attribution attribute(const std::vector<double>& stamps,
                                 const std::vector<double>& targets, std::vector<Mark> marks);
    // The four worst labels by late ms per second of their span, joined by " · ".
    static std::string attributionSummary(const Attribution& attribution);
};

}  // namespace kestramond
