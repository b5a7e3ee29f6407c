/*
 * Plays frames of finger contacts into a CoinTwist and checks on which frame the two-finger turn
 * fires. A case shares one recogniser across its frames, because the starting positions of a pair
 * and the fact that it already fired carry over from frame to frame. Contact ids tie a finger to
 * its start.
 */
#include "KestramondCore/input/CoinTwist.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestramond {
namespace {

using Frame = std::vector<CoinTwist::Contact>;

TEST(CoinTwist, FiresOncePerPair) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        std::vector<bool> fires;
    };
    const Frame start{{1, {0.4, 0.5}}, {2, {0.6, 0.5}}};
    // About 46° of turn with each finger about 0.108 from where it began.
    const Frame turned{{1, {0.44, 0.40}}, {2, {0.56, 0.60}}};
    const Frame turnedFurther{{1, {0.5, 0.38}}, {2, {0.5, 0.62}}};
    const Frame swapped{{2, {0.56, 0.60}}, {1, {0.44, 0.40}}};
    const Frame third{{1, {0.4, 0.5}}, {2, {0.6, 0.5}}, {3, {0.5, 0.2}}};
    // Same positions as turned but under other ids, so this pair has no earlier frame to be
    // measured against.
    const Frame newIds{{5, {0.44, 0.40}}, {6, {0.56, 0.60}}};
    // A 40° turn in which the first finger moved only 0.02.
    const Frame firstBarelyMoved{{1, {0.42, 0.5}}, {2, {0.6, 0.5 + 0.18 * 1.6 * 0.8391}}};
    // After a third finger or a lift, the next two-finger frame is a new start: start, third,
    // turned never fires, since turned has nothing before it to turn from.
    const Case cases[] = {
        {"turn fires", {start, turned}, {false, true}},
        {"turning further does not fire again",
         {start, turned, turnedFurther},
         {false, true, false}},
        {"order of contacts does not matter", {start, swapped}, {false, true}},
        {"a third finger resets", {start, third, turned}, {false, false, false}},
        {"lifting resets, a later pair starts afresh",
         {start, turned, {}, start, turned},
         {false, true, false, false, true}},
        {"new ids restart without firing", {start, newIds}, {false, false}},
        {"one finger barely moved", {start, firstBarelyMoved}, {false, false}},
        {"one contact", {{{1, {0.4, 0.5}}}, turned}, {false, false}},
    };
    for (const auto& c : cases) {
        CoinTwist twist;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(twist.feed(c.frames[i]), c.fires[i]) << c.name << ", frame " << i;
    }
}

}  // namespace
}  // namespace kestramond
