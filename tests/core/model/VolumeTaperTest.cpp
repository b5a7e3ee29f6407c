/*
 * Pins two parts of per-app volume: the curve from a slider level to a gain, and the test of
 * whether a process belongs to an app. The curve is linear in decibels, with fixed results at and
 * beyond both ends. A process belongs through its pid, its id or one of its ancestors, and any one
 * of these is enough.
 */
#include "KestramondCore/model/VolumeTaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KestramondCore/model/AppProcessFamily.h"

namespace kestramond {
namespace {

TEST(VolumeTaper, LevelsMapLinearlyOntoDecibelsWithSilenceAtZero) {
    struct Case {
        const char* name;
        double level;
        double rangeDB;
        double gain;
    };
    const double span = VolumeTaper::defaultRangeDB;
    // The gain is 10 to the power of (level - 1) * range / 20. With a range of 63.5, level 0.5
    // gives -31.75 dB and 0.025852. At level 0 the formula would still give about 0.000668, so
    // silence is a case of its own.
    const Case cases[] = {
        {"half is -31.75 dB", 0.5, span, 0.025852},
        {"three quarters is -15.875 dB", 0.75, span, 0.160770},
        {"0.9 is -6.35 dB", 0.9, span, 0.481393},
        {"just above zero is the quietest step", 0.0001, span, 0.000669},
        {"zero is silence", 0, span, 0},
        {"full", 1, span, 1},
        {"above full is full", 1.7, span, 1},
        {"below zero is silence", -0.2, span, 0},
        {"not a number is silence", std::numeric_limits<double>::quiet_NaN(), span, 0},
        {"a zero span makes any audible level full", 0.5, 0, 1},
    };
    for (const auto& c : cases) {
        const double gain = VolumeTaper::gain(c.level, c.rangeDB);
        if (c.gain == 0)
            EXPECT_EQ(gain, 0) << c.name;
        else
            EXPECT_NEAR(gain / c.gain, 1, 1e-3) << c.name << ": " << gain;
    }
}

TEST(AppProcessFamily, ACandidateBelongsByPidNameOrAncestor) {
    using Candidate = AppProcessFamily::Candidate;
    const std::set<std::int32_t> pids = {500, 501};
    struct Case {
        const char* name;
        Candidate candidate;
        std::string app;
        bool belongs;
    };
    // Ids are compared in lower case, so "STRASSE" becomes "strasse" and differs from "straße". A
    // longer id must continue with a dot after the app's id. Pid 0 isn't in the set, so that row
    // matches by its id.
    const Case cases[] = {
        {"its own pid", {500, "", {}}, "com.example.player", true},
        {"an empty app id never matches, even by pid", {500, "com.example.player", {}}, "", false},
        {"the same id in other case", {900, "COM.Example.PLAYER", {}}, "com.example.player", true},
        {"a helper one dotted component below",
         {900, "com.example.player.helper", {}},
         "com.example.player",
         true},
        {"letters appended without a dot",
         {900, "com.example.playerhelper", {}},
         "com.example.player",
         false},
        {"no id: only pid or ancestors", {900, "", {}}, "com.example.player", false},
        {"a parent", {900, "", {501}}, "com.example.player", true},
        {"a grandparent", {900, "", {700, 500}}, "com.example.player", true},
        {"unrelated ancestors", {900, "org.other", {700, 701}}, "com.example.player", false},
        {"full case mapping", {900, "COM.EXAMPLE.STRASSE", {}}, "com.example.straße", false},
        {"a dotted capital I", {900, "İ.helper", {}}, "i̇", true},
        {"pid 0 from a failed read matches by name",
         {0, "com.example.player", {}},
         "com.example.player",
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppProcessFamily::belongs(c.candidate, c.app, pids), c.belongs) << c.name;

    // Equality compares all three fields, the ancestors in order.
    EXPECT_EQ(Candidate(1, "a", {2, 3}), Candidate(1, "a", {2, 3}));
    EXPECT_NE(Candidate(1, "a", {2, 3}), Candidate(1, "a", {3, 2}));
}

}  // namespace
}  // namespace kestramond
