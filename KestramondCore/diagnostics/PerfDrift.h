#pragma once

// Watches the steady hitch ratio of recent menu sessions per kind and says when their median has
// drifted to twice the kind's baseline: once when the drift starts, and again only after the
// median has come back under 1.5 × the baseline.

#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace kestramond {

struct PerfDrift {
    enum class Kind { ring, arrange };

    static constexpr int window = 10;
    static constexpr int minSessions = 5;
    static constexpr double factor = 2.0;
    static constexpr double rearm = 1.5;

    static std::string_view toString(Kind kind);
    static std::optional<Kind> kindFromString(std::string_view raw);

    // The steady hitch ratio (ms/s) a kind is expected to keep.
    static double baseline(Kind kind) { return kind == Kind::ring ? 18.0 : 50.0; }
    // The middle value; the mean of the two middle ones for an even count; 0 for none.
    static double median(std::vector<double> values);

    struct Watch {
        std::map<Kind, std::vector<double>> recent;

        // Adds one session's steady ratio; the median/baseline factor when the kind starts
        // drifting with it, else none.
        std::optional<double> add(Kind kind, double steady);
        std::optional<double> median(Kind kind) const;

    private:
        std::set<Kind> drifting_;
    };
};

}  // namespace kestramond
