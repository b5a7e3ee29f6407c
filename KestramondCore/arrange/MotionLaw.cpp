/*
 * Compares pictures of pill positions, the clocks within a row, marker seats or a text trace, and
 * returns the breaches as a list that is empty when the rules hold. The picture checks walk the
 * earlier picture and look each pill up by key in the later one, so a pill found only in the later
 * one is not examined. They share one distance test and one formatter, which keeps limits and
 * messages consistent. No state is kept between calls, so each check can run alone.
 */
#include "KestramondCore/arrange/MotionLaw.h"

#include <cmath>
#include <cstdio>

namespace kestramond {

namespace {

// The finiteness test is needed because NaN compares false with everything and would otherwise
// pass as within tolerance. A distance equal to the tolerance is allowed.
bool motionLawBreaks(double distance, double tolerance) {
    return !std::isfinite(distance) || distance > tolerance;
}

// Whole points, truncated toward zero; a non-finite distance never reaches a conversion.
std::string motionLawPoints(double distance) {
    if (std::isnan(distance)) return "NaN";
    if (!std::isfinite(distance)) return "∞";
    // The largest double has 309 digits before the point, so this buffer holds any finite value
    // with its terminator.
    char text[400];
    // Without the truncation the format would round: 7.9 prints as 7, not 8. A breach smaller than
    // one point therefore reads as 0.
    std::snprintf(text, sizeof text, "%.0f", std::trunc(distance));
    return text;
}

std::string motionLawClock(MotionLaw::Clock clock) {
    return std::string(platform::enumName(clock));
}

// A spring counts as known here even though the trace check reports it, so such a row gets the M3
// breach alone and not an unknown driver as well.
bool motionLawKnownDriver(std::string_view driver) {
    static constexpr std::string_view known[] = {"glide",     "spring", "makeWay",
                                                 "settle",    "frozen", "live",
                                                 "ridesHost", "couple", "-"};
    for (std::string_view k : known)
        if (k == driver) return true;
    return false;
}

// Empty pieces are kept, so column positions stay fixed: "a,,b" gives three pieces, and empty text
// gives one empty piece. The views point into the given text, which must outlive them.
std::vector<std::string_view> motionLawSplit(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // Passing npos as the length takes everything that remains, which covers the last piece.
        out.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

}  // namespace

std::string MotionLaw::Violation::description() const {
    return law + " — " + pill + ": " + detail;
}

std::vector<MotionLaw::Violation> MotionLaw::checkRelease(const Picture& held,
                                                          const Picture& committed,
                                                          const std::string& dragged,
                                                          double tolerance) {
    std::vector<Violation> out;
    for (const auto& entry : held) {
        const auto after = committed.find(entry.first);
        // A pill absent after the release has no second position to measure, so it is passed over
        // rather than reported.
        if (after == committed.end()) continue;
        const Placement& was = entry.second;
        const Placement& now = after->second;
        const double d = was.point.distance(now.point);
        if (!motionLawBreaks(d, tolerance)) continue;
        const std::string n = motionLawPoints(d);
        if (entry.first == dragged) {
            // The dragged pill may travel any distance on these two clocks. Only its clock after
            // the release counts; the one it had while held is not consulted.
            if (now.clock == Clock::glide || now.clock == Clock::settle) continue;
            out.push_back({"M2", entry.first,
                           "travelled " + n + "pt on " + motionLawClock(now.clock) + "; " +
                               "a release's one motion is a settle from the hand"});
        } else {
            out.push_back({"M1", entry.first,
                           "moved " + n + "pt across the release " + "(" +
                               motionLawClock(was.clock) + " → " + motionLawClock(now.clock) +
                               "); " + "a commit is a cut — it was already in place"});
        }
    }
    return out;
}

std::vector<MotionLaw::Violation> MotionLaw::checkHover(const Picture& resting,
                                                        const Picture& hovering,
                                                        const std::set<std::string>& touched,
                                                        double tolerance) {
    std::vector<Violation> out;
    for (const auto& entry : resting) {
        // Touched pills are skipped before any measuring, so they may move freely or even leave
        // the preview.
        if (touched.contains(entry.first)) continue;
        const auto now = hovering.find(entry.first);
        if (now == hovering.end()) continue;
        const double d = entry.second.point.distance(now->second.point);
        if (!motionLawBreaks(d, tolerance)) continue;
        out.push_back({"M5", entry.first,
                       "moved " + motionLawPoints(d) + "pt in the preview but the operation " +
                           "does not touch it"});
    }
    return out;
}

std::vector<MotionLaw::Violation> MotionLaw::checkRowKinds(
    const std::string& row, const std::map<std::string, Clock>& clocks) {
    std::set<Clock> kinds;
    // Hand and cut are left out, so a spring beside a hand-held pill still counts as one kind and
    // passes.
    for (const auto& entry : clocks)
        if (entry.second != Clock::hand && entry.second != Clock::cut) kinds.insert(entry.second);
    std::vector<Violation> out;
    // A row carried wholly by springs passes here, since nothing is mixed. Glide with settle makes
    // two kinds but yields no breach, because the loop below reports springs only. Spring with
    // settle reports each spring pill.
    if (kinds.size() < 2) return out;
    for (const auto& entry : clocks) {
        if (entry.second != Clock::spring) continue;
        out.push_back({"M3", entry.first,
                       "on a spring while its row glides — a spring overshoots and a glide does "
                       "not, so they can " +
                           std::string("never be matched by tuning (row ") + row + ")"});
    }
    return out;
}

std::vector<MotionLaw::Violation> MotionLaw::checkReversible(const Picture& atA,
                                                             const Picture& backToA,
                                                             double tolerance) {
    std::vector<Violation> out;
    for (const auto& entry : atA) {
        const auto back = backToA.find(entry.first);
        // Unlike the release and hover checks, a missing pill is itself a breach here, and there
        // is no distance left to measure.
        if (back == backToA.end()) {
            out.push_back(
                {"M6", entry.first, "vanished on the way back — a preview must be reversible"});
            continue;
        }
        const double d = entry.second.point.distance(back->second.point);
        if (!motionLawBreaks(d, tolerance)) continue;
        out.push_back({"M6", entry.first,
                       "ended " + motionLawPoints(d) + "pt from where it was when the hand " +
                           "was last here — the hover kept a memory it should not"});
    }
    return out;
}

// At most one breach comes back. A refused hover is judged on the marker alone, whatever seat was
// committed. Otherwise both seats must be present to be compared: marked 3 with committed 4 is a
// breach, while marked 3 with no committed seat passes.
std::vector<MotionLaw::Violation> MotionLaw::checkMarker(std::optional<int> markedSeat,
                                                         std::optional<int> committedSeat,
                                                         bool refused) {
    if (refused && markedSeat)
        return {{"M7", "marker",
                 "a refused hover published a marker — it promises a landing the release "
                 "declines"}};
    if (!refused && markedSeat && committedSeat && *markedSeat != *committedSeat)
        return {{"M7", "marker",
                 "marked seat " + std::to_string(*markedSeat) + " but the release took " +
                     std::to_string(*committedSeat)}};
    return {};
}

std::vector<MotionLaw::Violation> MotionLaw::checkTrace(std::string_view csv,
                                                        const std::string& name) {
    std::vector<std::string_view> lines;
    // Blank lines are dropped before numbering, so a trailing newline makes no malformed row, and
    // reported row numbers count non-empty lines only.
    for (std::string_view line : motionLawSplit(csv, '\n'))
        if (!line.empty()) lines.push_back(line);
    std::vector<Violation> out;
    // Starting at 1 skips the header without checking it; an empty or header-only trace gives no
    // breaches.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string number = std::to_string(i + 1);  // the header is line 1
        const std::vector<std::string_view> fields = motionLawSplit(lines[i], ',');
        // The reads below go up to index 6, so a shorter row must be left here. Extra columns are
        // accepted and ignored.
        if (fields.size() < 7) {
            out.push_back({"TRACE", name,
                           "row " + number + " malformed (" + std::to_string(fields.size()) +
                               " cols)"});
            continue;
        }
        const std::string time(fields[0]);
        const std::string pill(fields[2]);
        const std::string driver(fields[6]);
        if (!motionLawKnownDriver(driver))
            out.push_back({"TRACE", pill,
                           "unknown driver '" + driver + "' at " + time + "ms (" + name +
                               ") — " + "recorder and law drifted"});
        // One breach is added per spring row, so a pill sampled on a spring in five rows is
        // reported five times.
        if (driver == "spring")
            out.push_back({"M3", pill,
                           "rode a spring at " + time + "ms (" + name + ") — the arrange " +
                               "carriers are the glide clock, the hand and settles; " +
                               "a spring overshoots and can never be matched"});
    }
    return out;
}

}  // namespace kestramond
