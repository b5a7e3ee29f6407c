/*
 * Checks two clamped fade curves against tables of inputs and expected values. One opacity rises
 * from 0.35 to 1 over a fade length; the other amount falls from 1 to a floor. Both tables include
 * out-of-range and NaN inputs, which must still give a defined result.
 */
#include "KestramondCore/overlays/VeilFade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kestramond {
namespace {

TEST(VeilFade, TopFadeRisesFromTheEdge) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string name;
        double a, f, expected;
    };
    // The rise is linear: 0.2 into a fade of 0.4 is half way, so 0.35 + 0.65 * 0.5 = 0.675. A fade
    // above 1 is cut to 1.
    const Case cases[] = {
        {"the top edge", 0, 0.4, 0.35},
        {"half way down the fade", 0.2, 0.4, 0.675},
        {"the end of the fade", 0.4, 0.4, 1},
        {"below the fade", 0.9, 0.4, 1},
        {"no fade", 0, 0, 1},
        {"a negative fade", 0.1, -1, 1},
        {"a fade that is not a number", 0, nan, 1},
        {"a fade past the height acts as the height", 0.5, 3, 0.675},
        {"the top edge under a fade past the height", 0, 3, 0.35},
    };
    for (const auto& c : cases) EXPECT_NEAR(VeilFade::alpha(c.a, c.f), c.expected, 1e-12) << c.name;
    EXPECT_EQ(VeilFade::topAlpha, 0.35);
}

TEST(VeilFade, SpotlightFallsFromFullToTheFloor) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string name;
        double x, softness, floor, expected;
    };
    // The expected values fit floor + (1 - floor) * (1 - x)^e, where softness 0, 0.5 and 1 give e
    // = 0.25, 1 and 4. At x = 0.5, softness 0.5 and floor 0.2 that is 0.2 + 0.8 * 0.5 = 0.6.
    const Case cases[] = {
        {"the inner edge, soft", 0, 0.9, 0.2, 1},
        {"the inner edge, hard", 0, 0, 0.2, 1},
        {"the outer edge is the floor", 1, 0.62, 0.2, 0.2},
        {"past the outer edge", 1.7, 0.62, 0.2, 0.2},
        {"before the inner edge", -3, 0.62, 0.2, 1},
        {"a floor above 1", 1, 0.5, 4, 1},
        {"a negative floor", 1, 0.5, -1, 0},
        {"a floor that is not a number", 1, 0.5, nan, 0},
        {"linear at half softness", 0.25, 0.5, 0, 0.75},
        {"linear, with a floor", 0.5, 0.5, 0.2, 0.6},
        {"hardest: exponent 0.25", 0.5, 0, 0, std::pow(0.5, 0.25)},
        {"softest: exponent 4", 0.5, 1, 0, std::pow(0.5, 4)},
        {"softness past 1 acts as 1", 0.5, 3, 0, std::pow(0.5, 4)},
        {"softness that is not a number acts as 0", 0.5, nan, 0, std::pow(0.5, 0.25)},
        {"a distance that is not a number", nan, 0.5, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(VeilFade::spotAmount(c.x, c.softness, c.floor), c.expected, 1e-12) << c.name;
}

}  // namespace
}  // namespace kestramond
