/*
 * Checks how a resting palm is told from fingers among the contacts on a trackpad. One contact is
 * judged by its shape, then a whole set is reduced by at most one contact, with the count left,
 * the index dropped and the reason as text.
 */
#include "KestramondCore/input/PalmCue.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestramond {
namespace {

using C = PalmCue::Contact;
using PalmVerdict = PalmCue::Verdict;

// A finger-like contact at (x, y).
C finger(double x, double y) {
    // The order is x, y, size, major, minor, density; all values lie below the palm limits.
    return {x, y, 0.5, 10, 8, 0.5};
}

TEST(PalmCue, PalmShape) {
    EXPECT_TRUE(PalmCue::isPalmShaped({0.5, 0.5, 0.5, 10, 8, 1.5})) << "density alone";
    EXPECT_TRUE(PalmCue::isPalmShaped({0.5, 0.5, 0.5, 17.5, 8, 0.8})) << "long major";
    EXPECT_TRUE(PalmCue::isPalmShaped({0.5, 0.5, 0.5, 10, 9.7, 0.8})) << "wide minor";
    EXPECT_FALSE(PalmCue::isPalmShaped({0.5, 0.5, 0.5, 20, 12, 0.75})) << "too light for axes";
    EXPECT_FALSE(PalmCue::isPalmShaped(finger(0.5, 0.5)));
}

TEST(PalmCue, Fingers) {
    C palm = finger(0.5, 0.5);
    palm.density = 1.6;
    C bigMajor = finger(0.6, 0.5);
    bigMajor.major = 20;
    // This is below palm's 1.6, so dropping this contact shows that the major axis picks among
    // palms, not density.
    bigMajor.density = 0.9;
    C large = finger(0.6, 0.5);
    // Axes and density stay finger-like, so only the size rule can drop this one.
    large.size = 1.75;

    struct Case {
        const char* name;
        std::vector<C> contacts;
        PalmVerdict expected;
    };
    const Case cases[] = {
        {"nothing", {}, {0, std::nullopt, std::nullopt}},
        {"a single palm is kept", {palm}, {1, std::nullopt, std::nullopt}},
        {"shape", {finger(0.4, 0.5), palm}, {1, 1, "shape 10.0×8.0 dens 1.60"}},
        {"shape: the largest major",
         {palm, bigMajor, finger(0.45, 0.5)},
         {2, 1, "shape 20.0×8.0 dens 0.90"}},
        {"size", {finger(0.4, 0.5), large}, {1, 1, "size 1.75 > 1.50"}},
        {"pair: the one in the side band",
         {finger(0.03, 0.5), finger(0.63, 0.5)},
         {1, 0, "pair 0.60 apart"}},
        {"pair: equal depths, the larger",
         {finger(0.2, 0.5), {0.8, 0.5, 0.75, 10, 8, 0.5}},
         {1, 1, "pair 0.60 apart"}},
        {"pair: all equal, the first",
         {finger(0.2, 0.5), finger(0.8, 0.5)},
         {1, 0, "pair 0.60 apart"}},
        {"near pair: the low one at the edge",
         {finger(0.4, 0.05), finger(0.4, 0.35)},
         {1, 0, "at the edge (0.40,0.05)"}},
        {"spread",
         {finger(0.4, 0.5), finger(0.45, 0.5), finger(0.5, 0.5), finger(0.9, 0.9)},
         {3, 3, "6.0× the others' spread"}},
        {"three in a row stay",
         {finger(0.45, 0.5), finger(0.5, 0.5), finger(0.55, 0.5)},
         {3, std::nullopt, std::nullopt}},
        {"three, one at the edge",
         {finger(0.3, 0.15), finger(0.5, 0.15), finger(0.4, 0.08)},
         {2, 2, "at the edge (0.40,0.08)"}},
    };
    // In the spread row the far contact lies about 0.60 from the middle of the others, which span
    // 0.1, hence 6.0.
    for (const auto& c : cases) EXPECT_EQ(PalmCue::fingers(c.contacts), c.expected) << c.name;
}

}  // namespace
}  // namespace kestramond
