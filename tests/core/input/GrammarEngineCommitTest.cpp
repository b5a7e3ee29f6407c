/*
 * Fixes the decision tables that lead from a gesture to a commit: the effective style, the verdict
 * on a flick, the outcome of a release or click, the kind of pill activated and the step taken
 * while a pill is armed. Each function is called with plain values, so rows are independent and
 * can be reordered. Several rows set more than one condition at once; they pin the precedence
 * between conditions, which must survive any rewrite.
 */
#include "KestramondCore/input/GrammarEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestramond {
namespace {

using GE = GrammarEngine;

// Two steps run in order. A stroke not opened by a flick first becomes crossing, then release
// commits turns crossing into lift, so that stroke can end as lift. A stroke kept by a flick skips
// the second step.
TEST(GrammarEngineCommit, EffectiveStyle) {
    struct Case {
        const char* name;
        std::string configured;
        bool releaseCommits, openedByFlick;
        std::string expected;
    };
    const Case cases[] = {
        {"stroke kept by a flick, even when release commits", "stroke", true, true, "stroke"},
        {"stroke without a flick becomes crossing, then lift", "stroke", true, false, "lift"},
        {"stroke without a flick", "stroke", false, false, "crossing"},
        {"crossing with release commits", "crossing", true, true, "lift"},
        {"crossing", "crossing", false, false, "crossing"},
        {"lift stays", "lift", false, false, "lift"},
        {"unknown stays", "swoosh", true, false, "swoosh"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GE::CommitStyle::effective(c.configured, c.releaseCommits, c.openedByFlick),
                  c.expected)
            << c.name;

    // Detection is on for all three known styles, lift included, although only crossing names it.
    // The comparison is exact, so a capital letter or an empty name fails.
    for (const char* style : {"crossing", "lift", "stroke"})
        EXPECT_TRUE(GE::CommitStyle::crossingDetects(style)) << style;
    EXPECT_FALSE(GE::CommitStyle::crossingDetects("Crossing"));
    EXPECT_FALSE(GE::CommitStyle::crossingDetects(""));
    EXPECT_TRUE(GE::CommitStyle::liftCommits("lift"));
    EXPECT_FALSE(GE::CommitStyle::liftCommits("crossing"));
}

// The order of the questions matters: held comes first, then the crossing, then the style with its
// stroke and arc conditions. A held key arms even with a ready stroke, and a crossing fires for an
// unknown style, while the same style without a crossing arms.
TEST(GrammarEngineCommit, FlickVerdict) {
    using V = GE::FlickVerdict;
    struct Case {
        const char* name;
        bool held, viaCrossing;
        std::string style;
        // Whether the pointer is inside the arc matters only once held and viaCrossing are both
        // false. There, crossing ignores a flick inside the arc even when strokeReady is true,
        // because readiness counts for the stroke style alone.
        bool inside, strokeReady;
        V expected;
    };
    const Case cases[] = {
        {"held arms whatever else", true, true, "stroke", false, true, V::arm},
        {"crossing with stroke fires", false, true, "stroke", true, false, V::fire},
        {"crossing with lift arms", false, true, "lift", false, false, V::arm},
        {"crossing with an unknown style fires", false, true, "swoosh", true, false, V::fire},
        {"a ready stroke fires", false, false, "stroke", true, true, V::fire},
        {"stroke not ready inside the arc", false, false, "stroke", true, false, V::ignore},
        {"stroke not ready outside the arc", false, false, "stroke", false, false, V::arm},
        {"crossing inside the arc", false, false, "crossing", true, true, V::ignore},
        {"lift outside the arc", false, false, "lift", false, false, V::arm},
        {"unknown style arms", false, false, "swoosh", true, true, V::arm},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GE::flickVerdict(c.held, c.viaCrossing, c.style, c.inside, c.strokeReady),
                  c.expected)
            << c.name;

    // Three is the smallest run.
    EXPECT_FALSE(GE::FlickRun::isRun(2));
    EXPECT_TRUE(GE::FlickRun::isRun(3));
    // Both limits are inclusive and both must be met: 59.5 fails with a perfect second value, and
    // 0.84 fails at a length of 100.
    EXPECT_TRUE(GE::StrokeCommit::ready(60, 0.85));
    EXPECT_FALSE(GE::StrokeCommit::ready(59.5, 1));
    EXPECT_FALSE(GE::StrokeCommit::ready(100, 0.84));
}

// Covers what ends an armed state: letting go, or clicking while armed.
TEST(GrammarEngineCommit, ReleaseAndClicks) {
    EXPECT_FALSE(GE::releaseFires(std::nullopt, 2, false)) << "nothing remembered";
    // An armed tether fires with no pill on either side. Without it, the remembered pill must
    // equal the current one, so two empty values do not count as a match in the first check's
    // spirit: something must be remembered.
    EXPECT_TRUE(GE::releaseFires(std::nullopt, std::nullopt, true)) << "tether armed";
    EXPECT_TRUE(GE::releaseFires(2, 2, false));
    EXPECT_FALSE(GE::releaseFires(2, 3, false));
    EXPECT_FALSE(GE::releaseFires(2, std::nullopt, false));
    // The argument tells whether the key is held: held postpones the fire to the release,
    // otherwise it happens at once.
    EXPECT_EQ(GE::fireLane(true), GE::FireLane::armUntilRelease);
    EXPECT_EQ(GE::fireLane(false), GE::FireLane::fireNow);

    using T = GE::ArmedClickTarget;
    using O = GE::ArmedClickOutcome;
    struct Case {
        const char* name;
        bool fluid, held;
        T target;
        O expected;
    };
    // When not fluid, only held decides. When fluid, the target counts too, and empty space
    // changes sides: held drops the armed pill and routes the click, released commits it. Another
    // pill drops in both cases, the armed pill does not.
    const Case cases[] = {
        {"not fluid, held", false, true, T::otherPill, O::inert},
        {"not fluid, released", false, false, T::cancelSurface, O::commit},
        {"fluid, held, on the armed pill", true, true, T::armedPill, O::inert},
        {"fluid, held, elsewhere", true, true, T::empty, O::dropAndRoute},
        {"fluid, held, another pill", true, true, T::otherPill, O::dropAndRoute},
        {"fluid, released, cancel surface", true, false, T::cancelSurface, O::dropAndRoute},
        {"fluid, released, another pill", true, false, T::otherPill, O::dropAndRoute},
        {"fluid, released, the armed pill", true, false, T::armedPill, O::commit},
        {"fluid, released, empty space", true, false, T::empty, O::commit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GE::armedClick(c.fluid, c.held, c.target), c.expected) << c.name;
}

// Chains the two functions as a caller would: the flags give a kind, and the kind alone gives the
// activation.
TEST(GrammarEngineCommit, Activation) {
    using K = GE::ActivationKind;
    using A = GE::Activation;
    struct Case {
        const char* name;
        bool parent, confirm, cancelConfirm, addSeat;
        K kind;
        A activation;
    };
    // Each row sets its own flag together with lower-ranking ones, so the rows walk down the
    // precedence: add seat, parent, confirm, cancel-confirm, and leaf when no flag is set.
    const Case cases[] = {
        {"add seat before parent", true, true, true, true, K::addSeat, A::offerToFill},
        {"parent before confirm", true, true, false, false, K::folder, A::drillFolder},
        {"confirm before cancel-confirm", false, true, true, false, K::confirm, A::pushConfirm},
        {"cancel-confirm", false, false, true, false, K::cancelConfirm, A::abortConfirmPair},
        {"leaf", false, false, false, false, K::leaf, A::fire},
    };
    for (const auto& c : cases) {
        // The computed kind is passed on, not the expected one, so a wrong kind can show up as two
        // failures for one row.
        K kind = GE::activationKind(c.parent, c.confirm, c.cancelConfirm, c.addSeat);
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(GE::activation(kind), c.activation) << c.name;
    }
}

// One step of the pointer while a pill is armed. The result pairs the new value of left with an
// action, and the caller has to feed left into the next step, because coming back to the armed
// pill means something else once it has been left.
TEST(GrammarEngineCommit, ArmedStep) {
    using K = GE::ActivationKind;
    using A = GE::ArmedAction;
    // Pill 0 is armed; the others are a leaf, a folder, a confirm, an add seat, a cancel-confirm.
    const std::vector<K> kinds{K::leaf,    K::leaf,    K::folder,
                               K::confirm, K::addSeat, K::cancelConfirm};
    constexpr auto none = std::nullopt;
    struct Case {
        const char* name;
        // With left false, contact 0 yields no action; with left true the same contact yields
        // originCut. In these rows left turns true as soon as the contact is not pill 0, except on
        // a fluid bloom, which drops at once.
        bool left, fluid;
        std::optional<int> contact;
        bool bloom;
        std::optional<int> suppressed;
        // Both must be true to steal a folder or a confirm. Leaves and cancel-confirms are
        // reselected without either, unless suppressed, and an add seat is left alone even when
        // both are set.
        bool steals, outward;
        // Contacts 9 and −1 lie outside the six kinds. They must be caught before the list is
        // indexed, and they count as having left the armed pill.
        GE::ArmedStep expected;
    };
    // clang-format off
    const Case cases[] = {
        // name                                    left   fluid  contact bloom  supp. steals outward
        {"bloom contact drops",                    false, true,  1,    true,  none, false, false, {false, A::bloomDrop()}},
        {"bloom ignored when not fluid",           false, false, none, true,  none, false, false, {true, A::none()}},
        {"still on the armed pill",                false, true,  0,    false, none, false, false, {false, A::none()}},
        {"back on the armed pill",                 true,  false, 0,    false, none, false, false, {true, A::originCut()}},
        {"not fluid, another pill",                false, false, 1,    false, none, true,  true,  {true, A::none()}},
        {"fluid leaf reselects",                   false, true,  1,    false, none, false, false, {true, A::reselect(1)}},
        {"fluid cancel-confirm reselects",         false, true,  5,    false, none, false, false, {true, A::reselect(5)}},
        {"suppressed leaf",                        false, true,  1,    false, 1,    false, false, {true, A::none()}},
        {"folder stolen outward",                  false, true,  2,    false, none, true,  true,  {true, A::steal(2)}},
        {"confirm stolen outward",                 false, true,  3,    false, none, true,  true,  {true, A::steal(3)}},
        {"folder not stolen inward",               false, true,  2,    false, none, true,  false, {true, A::none()}},
        {"folder not stolen when stealing is off", false, true,  2,    false, none, false, true,  {true, A::none()}},
        {"add seat",                               false, true,  4,    false, none, true,  true,  {true, A::none()}},
        {"contact past the kinds",                 false, true,  9,    false, none, true,  true,  {true, A::none()}},
        {"negative contact",                       false, true,  -1,   false, none, true,  true,  {true, A::none()}},
        {"no contact",                             false, true,  none, false, none, true,  true,  {true, A::none()}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(GE::armedStep(c.left, c.fluid, 0, c.contact, c.bloom, c.suppressed, c.steals,
                                kinds, c.outward),
                  c.expected)
            << c.name;
}

// Arming is refused for kinds that open something further, and for a leaf under any one of three
// vetoes. The drain then scales with the distance from the ring.
TEST(GrammarEngineCommit, ArmPermissionAndReachDrain) {
    using K = GE::ActivationKind;
    EXPECT_TRUE(GE::armAllowed(K::leaf, 1, std::nullopt, false, false));
    // A suppressed index blocks only its own pill: 2 is suppressed here and 1 is asked about.
    EXPECT_TRUE(GE::armAllowed(K::cancelConfirm, 1, 2, false, false));
    EXPECT_FALSE(GE::armAllowed(K::folder, 1, std::nullopt, false, false));
    EXPECT_FALSE(GE::armAllowed(K::confirm, 1, std::nullopt, false, false));
    EXPECT_FALSE(GE::armAllowed(K::leaf, 1, 1, false, false)) << "suppressed";
    EXPECT_FALSE(GE::armAllowed(K::leaf, 1, std::nullopt, true, false)) << "after a drill";
    EXPECT_FALSE(GE::armAllowed(K::leaf, 1, std::nullopt, false, true)) << "click-bound";

    struct Case {
        double distance, reach, expected;
    };
    // The drain stays at 1 up to 300 − 90 = 210, then falls in a straight line to 0 at the reach:
    // at 255 it is (300 − 255) / 90 = 0.5. It is clamped at both ends, and a reach of zero or less
    // means no drain at all, hence 1.
    const Case cases[] = {
        {210, 300, 1}, {100, 300, 1}, {255, 300, 0.5}, {300, 300, 0},
        {400, 300, 0}, {500, 0, 1},   {500, -5, 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GE::armReachDrain(c.distance, c.reach, 90), c.expected)
            << c.distance << " of " << c.reach;
}

// A compass target has no answer of its own: it takes that of the lane it was drilled into, and
// counts as false while no lane is chosen.
TEST(GrammarEngineCommit, FireLanes) {
    using L = GE::FireTargetLane;
    using K = L::Kind;
    using P = GE::PickerLane;
    struct Case {
        const char* name;
        L lane;
        bool expected;
    };
    const Case cases[] = {
        {"context", L::of(K::context), true},
        {"window", L::of(K::window), true},
        {"main", L::of(K::main), false},
        {"switcher", L::of(K::switcher), false},
        {"compass, not drilled", L::picker(std::nullopt), false},
        {"compass into context", L::picker(P::context), true},
        {"compass into window", L::picker(P::window), true},
        {"compass into main", L::picker(P::main), false},
        {"compass into switcher", L::picker(P::switcher), false},
    };
    for (const auto& c : cases) EXPECT_EQ(GE::firesIntoCapturedApp(c.lane), c.expected) << c.name;

    EXPECT_EQ(L::picker(P::main), L::picker(P::main));
    // Both give false above, yet an undrilled compass is a different target from one drilled into
    // main.
    EXPECT_NE(L::picker(P::main), L::picker(std::nullopt));
    // Equality has to skip the lane for the other kinds, so a leftover lane does not make two main
    // targets differ.
    EXPECT_EQ(L::of(K::main), (L{K::main, P::window})) << "only the compass carries a lane";

    EXPECT_EQ(GE::PickerLane(P::main).displayName(), "Universal Menu");
    EXPECT_EQ(GE::PickerLane(P::context).displayName(), "Context Menu");
    EXPECT_EQ(GE::PickerLane(P::window).displayName(), "Window Menu");
    EXPECT_EQ(GE::PickerLane(P::switcher).displayName(), "App Launcher");
}

// The last argument says whether the alternative fired, which selects the pill whose folder state
// counts. If it fired but its state is unknown, the main pill's state is used, so the third check
// gives true from the first argument.
TEST(GrammarEngineCommit, ReactionIsRound) {
    EXPECT_TRUE(GE::reactionIsRound(false, true, true)) << "the fired alternative is a folder";
    EXPECT_FALSE(GE::reactionIsRound(true, false, true)) << "the fired alternative is a leaf";
    EXPECT_TRUE(GE::reactionIsRound(true, std::nullopt, true)) << "unknown: the main pill";
    EXPECT_FALSE(GE::reactionIsRound(false, true, false)) << "the main pill fired";
}

}  // namespace
}  // namespace kestramond
