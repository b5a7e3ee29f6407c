// The motion law checker: every law's violation with its text, the tolerance limit, pills that
// appear in only one picture, distances that are not numbers, and recorded traces.

#include "KestramondCore/arrange/MotionLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestramond::testing {
namespace {

using Clock = MotionLaw::Clock;
using Violation = MotionLaw::Violation;
using Picture = MotionLaw::Picture;

// Builds one pill's entry in a picture: where it is and which clock drives it there.
MotionLaw::Placement lawAt(double x, double y, Clock clock) {
    return {{x, y}, clock};
}

// Four pills cover the outcomes under a tolerance of 1. The dragged one travels 30 on a spring,
// which breaks M2, and another moves 12.9 and breaks M1. The one called still moves exactly 1,
// which is allowed, and the one missing from the committed picture is not reported.
TEST(MotionLaw, AReleaseMovesOnlyTheDraggedPillAndOnlyByGlideOrSettle) {
    const Picture held{{"other", lawAt(0, 0, Clock::glide)},
                       {"dragged", lawAt(0, 0, Clock::hand)},
                       {"still", lawAt(5, 5, Clock::glide)},
                       {"gone", lawAt(0, 0, Clock::glide)}};
    const Picture committed{{"other", lawAt(12.9, 0, Clock::cut)},
                            {"dragged", lawAt(0, 30, Clock::spring)},
                            {"still", lawAt(6, 5, Clock::cut)}};
    // Distances are cut to whole points in the text, so 12.9 reads as 12pt. The dragged pill's
    // violation is expected first, and the comparison depends on that order.
    EXPECT_EQ(MotionLaw::checkRelease(held, committed, "dragged", 1),
              (std::vector<Violation>{
                  {"M2", "dragged",
                   "travelled 30pt on spring; a release's one motion is a settle from the hand"},
                  {"M1", "other",
                   "moved 12pt across the release (glide → cut); a commit is a cut — it was "
                   "already in place"}}));
    // Committed on a settle or a glide, the dragged pill may travel.
    for (const Clock clock : {Clock::settle, Clock::glide}) {
        Picture settled = committed;
        settled["dragged"].clock = clock;
        // The other pill breaks M1 whatever the dragged one does, so it is taken out to let an
        // empty result speak for the dragged pill alone.
        settled.erase("other");
        EXPECT_TRUE(MotionLaw::checkRelease(held, settled, "dragged", 1).empty());
    }
}

// Two checks share one resting picture. In the hover, b travels 40 without complaint because the
// operation touches it, c moves 2 and just meets the tolerance, and a moves 3 across and 4 down,
// so 5 in a straight line.
TEST(MotionLaw, HoverMovesOnlyTouchedPillsAndPreviewsAreReversible) {
    const Picture resting{{"a", lawAt(0, 0, Clock::glide)},
                          {"b", lawAt(0, 0, Clock::glide)},
                          {"c", lawAt(0, 0, Clock::glide)}};
    const Picture hovering{{"a", lawAt(3, 4, Clock::glide)},  // 5 points
                           {"b", lawAt(40, 0, Clock::glide)},
                           {"c", lawAt(0, 2, Clock::glide)}};
    EXPECT_EQ(MotionLaw::checkHover(resting, hovering, {"b"}, 2),
              (std::vector<Violation>{
                  {"M5", "a", "moved 5pt in the preview but the operation does not touch it"}}));

    // The way back leaves a 7.5 points off and drops b altogether. Unlike the release check, this
    // one reports a pill that is missing from the second picture.
    const Picture back{{"a", lawAt(0, 7.5, Clock::glide)}, {"c", lawAt(0, 0, Clock::glide)}};
    const std::vector<Violation> reversed = MotionLaw::checkReversible(resting, back, 1);
    EXPECT_EQ(reversed,
              (std::vector<Violation>{
                  {"M6", "a",
                   "ended 7pt from where it was when the hand was last here — the hover kept a "
                   "memory it should not"},
                  {"M6", "b", "vanished on the way back — a preview must be reversible"}}));
    // The readable form joins the law, the pill and the detail, and this line fixes its
    // punctuation.
    EXPECT_EQ(reversed[1].description(),
              "M6 — b: vanished on the way back — a preview must be reversible");
}

// A distance equal to the tolerance passes, so 1 is allowed at a limit of 1 and 1.5 is not.
TEST(MotionLaw, TheToleranceIsAStrictLimitAndNonNumbersBreakIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Picture from{{"p", lawAt(0, 0, Clock::glide)}};
    EXPECT_TRUE(MotionLaw::checkHover(from, {{"p", lawAt(1, 0, Clock::glide)}}, {}, 1).empty());
    EXPECT_EQ(MotionLaw::checkHover(from, {{"p", lawAt(1.5, 0, Clock::glide)}}, {}, 1).size(), 1u);
    // Every ordered comparison with NaN is false, so a check written as distance greater than
    // tolerance would let this through. The position must count as a violation, and its distance
    // is spelled out as NaN.
    EXPECT_EQ(MotionLaw::checkHover(from, {{"p", lawAt(nan, 0, Clock::glide)}}, {}, 1),
              (std::vector<Violation>{
                  {"M5", "p", "moved NaNpt in the preview but the operation does not touch it"}}));
    EXPECT_EQ(MotionLaw::checkReversible(from, {{"p", lawAt(inf, 0, Clock::glide)}}, 1),
              (std::vector<Violation>{
                  {"M6", "p",
                   "ended ∞pt from where it was when the hand was last here — the hover kept a "
                   "memory it should not"}}));
    // A huge but finite distance is written whole, never through an integer.
    EXPECT_EQ(MotionLaw::checkHover(from, {{"p", lawAt(1e20, 0, Clock::glide)}}, {}, 1)[0].detail,
              "moved 100000000000000000000pt in the preview but the operation does not touch it");
}

// In a mixed row the spring is the one reported, not the glides. The row's name appears only at
// the end of the text, taken from the first argument.
TEST(MotionLaw, ARowNeverMixesASpringWithGlides) {
    const std::string detail =
        "on a spring while its row glides — a spring overshoots and a glide does not, so they "
        "can never be matched by tuning (row 4)";
    EXPECT_EQ(MotionLaw::checkRowKinds(
                  "4", {{"a", Clock::glide}, {"b", Clock::glide}, {"c", Clock::spring}}),
              (std::vector<Violation>{{"M3", "c", detail}}));
    // Springs may share a row with each other and with the hand; the next line adds a cut. None of
    // these is a glide for the spring to be matched against.
    EXPECT_TRUE(MotionLaw::checkRowKinds(
                    "4", {{"a", Clock::spring}, {"b", Clock::spring}, {"c", Clock::hand}})
                    .empty());
    EXPECT_TRUE(MotionLaw::checkRowKinds("4", {{"a", Clock::cut}, {"b", Clock::spring}}).empty());
    // A settle counts as a glide here, so one settle beside a spring is enough for a violation.
    EXPECT_EQ(
        MotionLaw::checkRowKinds("4", {{"a", Clock::settle}, {"b", Clock::spring}}).size(), 1u);
}

// The arguments are the marked seat, the seat taken and whether the hover was refused.
TEST(MotionLaw, AMarkerPromisesTheSeatTheReleaseTakes) {
    EXPECT_TRUE(MotionLaw::checkMarker(3, 3, false).empty());
    // The seats agree here, but a refused hover may not show a marker at all, so the refusal alone
    // is a violation.
    EXPECT_EQ(MotionLaw::checkMarker(3, 3, true),
              (std::vector<Violation>{
                  {"M7", "marker",
                   "a refused hover published a marker — it promises a landing the release "
                   "declines"}}));
    EXPECT_TRUE(MotionLaw::checkMarker(std::nullopt, 3, true).empty());
    EXPECT_EQ(MotionLaw::checkMarker(2, 5, false),
              (std::vector<Violation>{{"M7", "marker", "marked seat 2 but the release took 5"}}));
    // With no seat taken there is nothing to compare the marker with, so a hover that was not
    // refused passes.
    EXPECT_TRUE(MotionLaw::checkMarker(2, std::nullopt, false).empty());
}

// The first line is skipped as a header, and a trace with nothing after it, or with no text at
// all, has no violations. The second argument names the trace in the reports.
TEST(MotionLaw, TracesNameMalformedRowsUnknownDriversAndSprings) {
    EXPECT_TRUE(MotionLaw::checkTrace("t,surface,pill,x,y,r,driver", "drag").empty());
    EXPECT_TRUE(MotionLaw::checkTrace("", "drag").empty());
    // The rows probe the column rule from both sides. B has five columns and is malformed; C has
    // eight, one more than the header, and is still read, so its spring is caught. E leaves its
    // coordinates empty and passes, because its driver is a known one.
    const std::string csv =
        "t,surface,pill,x,y,r,driver\n"
        "\n"
        "16,root,A,1,2,3,glide\n"
        "33,root,B,1,2\n"
        "50,sat,C,1,2,3,spring,extra\n"
        "66,sat,D,1,2,3,bounce\n"
        "83,sat,E,,,,-\n";
    // B stands on the fourth line of the text but is reported as row 3, so the number cannot be
    // used directly as a line number when looking up a trace.
    EXPECT_EQ(
        MotionLaw::checkTrace(csv, "drag"),
        (std::vector<Violation>{
            {"TRACE", "drag", "row 3 malformed (5 cols)"},
            {"M3", "C",
             "rode a spring at 50ms (drag) — the arrange carriers are the glide clock, the hand "
             "and settles; a spring overshoots and can never be matched"},
            {"TRACE", "D", "unknown driver 'bounce' at 66ms (drag) — recorder and law drifted"}}));
    // These are the driver names a trace may use. The loop rules out TRACE reports and does not
    // ask for an empty result, since a spring is a known name and still breaks M3.
    for (const char* driver :
         {"glide", "spring", "makeWay", "settle", "frozen", "live", "ridesHost", "couple", "-"}) {
        // The one-letter header shows that its content is not checked.
        const std::string one = std::string("h\n1,a,P,x,y,r,") + driver;
        for (const Violation& v : MotionLaw::checkTrace(one, "n"))
            EXPECT_NE(v.law, "TRACE") << driver;
    }
}

// Trace drivers and clocks are separate sets of names: makeWay is accepted as a driver in a trace
// but is no clock, so looking it up gives nothing.
TEST(MotionLaw, ClockNames) {
    EXPECT_EQ(platform::enumName(Clock::settle), "settle");
    EXPECT_EQ(platform::enumFromName<Clock>("spring"), Clock::spring);
    EXPECT_EQ(platform::enumFromName<Clock>("makeWay"), std::nullopt);
}

}  // namespace
}  // namespace kestramond::testing
