/*
 * Measures how late frames appear, how many were dropped and which marked activity they fall
 * under. Most functions take parallel lists in seconds, where the frame started at stamps[i] aims
 * for targets[i] and is judged by stamps[i + 1]; lateness is reported in milliseconds. Lists of
 * different lengths or with fewer than two entries yield empty or zero results. The output of
 * attribute feeds attributionSummary, which renders the worst labels as text.
 */
#include "KestramondCore/diagnostics/HitchMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestramond {

namespace {

// Two stamps are the minimum, as a frame is judged by the stamp after it; this also keeps the
// size() - 1 in lateness from wrapping.
bool hitchSameLength(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() >= 2 && a.size() == b.size();
}

// The frames frame i drops: none unless its period is positive and its lateness reaches it.
int hitchDropsAt(const std::vector<double>& stamps, const std::vector<double>& targets,
                 std::size_t i) {
    const double period = targets[i] - stamps[i];
    const double late = stamps[i + 1] - targets[i];
    if (!(period > 0) || late < period) return 0;
    // Whole periods are counted: with a period of 10 ms and a frame 25 ms late, two frames are
    // dropped.
    return static_cast<int>(std::trunc(late / period));
}

}  // namespace

std::vector<double> HitchMetrics::lateness(const std::vector<double>& stamps,
                                           const std::vector<double>& targets) {
    std::vector<double> out;
    if (!hitchSameLength(stamps, targets)) return out;
    out.reserve(stamps.size() - 1);
    for (std::size_t i = 0; i + 1 < stamps.size(); ++i)
        out.push_back(std::max(0.0, (stamps[i + 1] - targets[i]) * 1000));
    return out;
}

double HitchMetrics::ratio(const std::vector<double>& stamps, const std::vector<double>& targets) {
    // The empty test must run first, because front and back need an element. The second test keeps
    // the divisor below positive.
    if (stamps.empty() || !(stamps.front() < stamps.back())) return 0;
    if (!hitchSameLength(stamps, targets)) return 0;
    double sum = 0;
    for (std::size_t i = 0; i + 1 < stamps.size(); ++i)
        sum += std::max(0.0, (stamps[i + 1] - targets[i]) * 1000);
    return sum / (stamps.back() - stamps.front());
}

double HitchMetrics::hitchMs(const std::vector<double>& gapsMs, double budgetMs) {
    double sum = 0;
    for (double gap : gapsMs) sum += std::max(gap - budgetMs, 0.0);
    return sum;
}

// Milliseconds over budget per second of running time: gaps of 10, 10 and 30 with a budget of 10
// are 20 ms over in 0.05 s, so 400.
double HitchMetrics::ratio(const std::vector<double>& gapsMs, double budgetMs) {
    double total = 0;
    for (double gap : gapsMs) total += gap;
    if (!(total / 1000 > 0)) return 0;
    return hitchMs(gapsMs, budgetMs) / (total / 1000);
}

HitchMetrics::Band HitchMetrics::band(double ratio) {
    if (ratio <= goodRatio) return Band::good;
    if (ratio <= noticeRatio) return Band::notice;
    return Band::poor;  // NaN lands here too
}

int HitchMetrics::droppedCount(const std::vector<double>& stamps,
                               const std::vector<double>& targets) {
    if (!hitchSameLength(stamps, targets)) return 0;
    int dropped = 0;
    for (std::size_t i = 0; i + 1 < stamps.size(); ++i) dropped += hitchDropsAt(stamps, targets, i);
    return dropped;
}

HitchMetrics::DropCauses HitchMetrics::dropCauses(const std::vector<double>& stamps,
                                                  const std::vector<double>& targets,
                                                  const std::vector<double>& busy) {
    DropCauses causes;
    if (!hitchSameLength(stamps, targets) || busy.size() != stamps.size()) return causes;
    for (std::size_t i = 0; i + 1 < stamps.size(); ++i) {
        const int k = hitchDropsAt(stamps, targets, i);
        if (k < 1) continue;
        // busy is read as a running total in the same unit as the stamps. If it grew by at least
        // one period during the frame, the work filled the frame and its drops count as busy;
        // otherwise they count as held.
        if (busy[i + 1] - busy[i] >= targets[i] - stamps[i])
            causes.busy += k;
        else
            causes.held += k;
    }
    return causes;
}

HitchMetrics::Histogram HitchMetrics::latenessHistogram(const std::vector<double>& stamps,
                                                        const std::vector<double>& targets) {
    Histogram h;
    double all = 0;
    double overFour = 0;
    for (double late : lateness(stamps, targets)) {
        if (!(late > 0)) continue;
        // A limit belongs to the bucket above it, so 4 ms exactly lands in bucket 2 and also
        // counts toward the mass over four.
        const int bucket = late < 1 ? 0 : late < 4 ? 1 : late < 8 ? 2 : late < 16 ? 3 : 4;
        ++h.buckets[bucket];
        all += late;
        if (late >= 4) overFour += late;
    }
    // A share of the total lateness, not of the frames: 2 ms and 6 ms give 6 / 8 = 0.75. The test
    // avoids 0 / 0 when no frame was late.
    h.massOverFourMs = all > 0 ? overFour / all : 0;
    return h;
}

HitchMetrics::Attribution HitchMetrics::attribute(const std::vector<double>& stamps,
                                                  const std::vector<double>& targets,
                                                  std::vector<Mark> marks) {
    Attribution out;
    if (!hitchSameLength(stamps, targets) || !(stamps.front() < stamps.back())) return out;
    const double first = stamps.front();
    const double last = stamps.back();
    // Windows are built from neighbouring marks, so they need time order. The stable sort keeps
    // marks of equal time in the order given; the earlier ones then get empty windows and the last
    // one takes the time.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Mark& a, const Mark& b) { return a.t < b.t; });

    struct Window {
        double from = 0;
        double to = 0;
        const std::string* label = nullptr;
    };
    std::vector<Window> windows;
    double covered = 0;
    for (std::size_t j = 0; j < marks.size(); ++j) {
        // A mark covers markWindow seconds but ends early when the next mark begins. Windows
        // therefore never overlap, and covered can be a plain sum.
        double end = marks[j].t + markWindow;
        if (j + 1 < marks.size()) end = std::min(end, marks[j + 1].t);
        const double from = std::max(marks[j].t, first);
        const double to = std::min(end, last);
        if (!(from < to)) continue;
        // The label pointer refers into marks, which must not be changed or reordered from here
        // on.
        windows.push_back({from, to, &marks[j].label});
        // Marks with the same label add to one charge, so its span is the sum of their windows.
        out[marks[j].label].span += to - from;
        covered += to - from;
    }
    const double rest = std::max(0.0, (last - first) - covered);
    if (rest > 0) out[uncovered] = Charge{0, 0, rest};

    std::size_t cursor = 0;
    // The cursor only moves forward, which works because windows are in time order and stamps are
    // expected to be too. A window is half-open: a stamp equal to its end has already left it.
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        while (cursor < windows.size() && windows[cursor].to <= stamps[i]) ++cursor;
        const std::string& label = cursor < windows.size() && windows[cursor].from <= stamps[i]
                                       ? *windows[cursor].label
                                       : std::string(uncovered);
        // The frame shown at stamps[i] was aimed at the previous entry's target, hence the i - 1.
        const double late = (stamps[i] - targets[i - 1]) * 1000;
        if (late > 0) {
            Charge& charge = out[label];
            charge.ms += late;
            ++charge.count;
        }
    }
    return out;
}

std::string HitchMetrics::attributionSummary(const Attribution& attribution) {
    struct Ranked {
        const std::string* label;
        const Charge* charge;
        double rate;
    };
    std::vector<Ranked> ranked;
    for (const auto& [label, charge] : attribution)
        if (charge.count >= 1)
            ranked.push_back({&label, &charge, charge.ms / std::max(charge.span, 0.05)});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.rate > b.rate; });
    std::string out;
    // At most the four highest rates are printed; labels without a late frame were left out above,
    // so the result can be empty.
    for (std::size_t i = 0; i < ranked.size() && i < 4; ++i) {
        char part[96];
        std::snprintf(part, sizeof part, " %.0fms/s (%d in %.1fs)", ranked[i].rate,
                      ranked[i].charge->count, ranked[i].charge->span);
        if (i > 0) out += " \u00B7 ";
        out += *ranked[i].label;
        out += part;
    }
    return out;
}

}  // namespace kestramond
