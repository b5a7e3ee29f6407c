/*
 * Settles when a guarded trigger is refused and what the user is told. A refusal carries a message
 * and a TriggerHint, whose texts must agree, while nullopt lets the trigger through. A second rule
 * decides whether a key asks for a yes.
 */
#include "KestramondCore/input/SafeguardGate.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

TEST(SafeguardGate, Refusal) {
    using R = SafeguardGate::Refusal;
    struct Case {
        const char* name;
        // The first two flags are the guards, the last three say how the trigger came. With all
        // three false it came by crossing, which a click-only guard refuses.
        bool hardPress, clickOnly, viaClick, viaHardPress, viaYes;
        std::optional<R> expected;
    };
    // A hard press also satisfies the click-only guard, but a click does not satisfy the
    // hard-press guard. With both guards set, a click is therefore refused with pressHarder.
    const Case cases[] = {
        {"hard press by a click", true, false, true, false, false, R::pressHarder},
        {"hard press by a hard press", true, false, false, true, false, std::nullopt},
        {"hard press by a yes", true, false, false, false, true, std::nullopt},
        {"click only by a hard press", false, true, false, true, false, std::nullopt},
        {"click only by a click", false, true, true, false, false, std::nullopt},
        {"click only by crossing", false, true, false, false, false, R::clickToTrigger},
        {"both guards by a click", true, true, true, false, false, R::pressHarder},
        {"no guard", false, false, false, false, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            SafeguardGate::refusal(c.hardPress, c.clickOnly, c.viaClick, c.viaHardPress, c.viaYes),
            c.expected)
            << c.name;

    EXPECT_EQ(R(R::pressHarder).message(), "Press harder to trigger");
    EXPECT_EQ(R(R::clickToTrigger).message(), "Click to trigger");
    EXPECT_EQ(R(R::pressHarder).hint(), TriggerHint::pressHarder);
    EXPECT_EQ(R(R::clickToTrigger).hint(), TriggerHint::click);
    // The hint says what the refusal says.
    EXPECT_EQ(R(R::pressHarder).hint().text(), R(R::pressHarder).message());
    EXPECT_EQ(R(R::clickToTrigger).hint().text(), R(R::clickToTrigger).message());
}

TEST(SafeguardGate, KeyAsksYes) {
    // Either guard is enough to ask, but the third flag must hold too: with it false, even both
    // guards together ask nothing.
    EXPECT_FALSE(SafeguardGate::keyAsksYes(false, false, true));
    EXPECT_TRUE(SafeguardGate::keyAsksYes(true, false, true));
    EXPECT_TRUE(SafeguardGate::keyAsksYes(false, true, true));
    EXPECT_FALSE(SafeguardGate::keyAsksYes(true, true, false));
}

}  // namespace
}  // namespace kestramond
