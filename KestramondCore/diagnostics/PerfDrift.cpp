/*
 * Turns per-session ratios into one drift signal per kind. A new value enters its kind's bounded
 * list, the list's median is divided by the baseline, and a set of drifting kinds latches at the
 * upper threshold and releases below the lower one, so a ratio hovering between them reports
 * nothing new.
 */
#include "KestramondCore/diagnostics/PerfDrift.h"

#include <algorithm>

namespace kestramond {

std::string_view PerfDrift::toString(Kind kind) {
    return kind == Kind::ring ? "ring" : "arrange";
}

std::optional<PerfDrift::Kind> PerfDrift::kindFromString(std::string_view raw) {
    if (raw == "ring") return Kind::ring;
    if (raw == "arrange") return Kind::arrange;
    return std::nullopt;
}

double PerfDrift::median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n % 2 == 1) return values[n / 2];
    return (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::optional<double> PerfDrift::Watch::add(Kind kind, double steady) {
    std::vector<double>& list = recent[kind];
    list.push_back(steady);
    if (list.size() > static_cast<std::size_t>(window))
        list.erase(list.begin(), list.end() - window);
    if (list.size() < static_cast<std::size_t>(minSessions)) return std::nullopt;
    const double r = PerfDrift::median(list) / baseline(kind);
    // A ring median of 36 reports 36 / 18 = 2.0; at 30 (1.67) the kind stays latched, and below 27
    // it is released.
    if (drifting_.contains(kind)) {
        if (r < rearm) drifting_.erase(kind);
        return std::nullopt;
    }
    if (r >= factor) {
        drifting_.insert(kind);
        return r;
    }
    return std::nullopt;
}

std::optional<double> PerfDrift::Watch::median(Kind kind) const {
    auto it = recent.find(kind);
    if (it == recent.end() || it->second.empty()) return std::nullopt;
    return PerfDrift::median(it->second);
}

}  // namespace kestramond
