// Direction keys on the open ring: the press and release graces, the pill in a direction, the
// fire on release and its toast, inline confirmation answers, and cancelling.

#include <gtest/gtest.h>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "KestramondCore/input/RingKeys.h"
#include "OpenRingFixture.h"

namespace kestramond {
namespace {

constexpr std::uint16_t kDirectionUp = 126, kDirectionRight = 124, kDirectionLeft = 123,
                        kDirectionDown = 125;

class DirectionKeysTest : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        editConfig([](RadialConfig& c) { c.directionKeys = {"arrows"}; });
        openOn({layer("One", pills(8))});
    }
    void key(std::uint16_t code, bool down) {
        ring->ringHand().ringKeyFromTap(
            {code, RingKeys::Kind::direction, down, clock().uptime(), false, 0});
    }
    // A fresh controller and ring for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
        forgetLogged();
    }
    // The lines containing `needle` logged after the first `before` of them.
    std::vector<std::string> loggedSince(std::size_t before, const std::string& needle) {
        const std::vector<std::string> all = logged(needle);
        return {all.begin() + static_cast<long>(std::min(before, all.size())), all.end()};
    }
    std::optional<int> lit() const { return model->hoveredSlice.peek(); }
    // The folder openings and confirmation answers recorded so far.
    // The folders opened ("open <label>") and the flanks chosen ("confirm", "back"), from the log.
    std::vector<std::string> fires() {
        std::vector<std::string> out;
        for (const auto& line : logged("[SUBMENU] enterSubmenu label='")) {
            const std::size_t from = line.find("label='") + 7;
            out.push_back("open " + line.substr(from, line.find('\'', from) - from));
        }
        for (const auto& line : logged("[CONFIRM] inline → "))
            out.push_back(line.find("CONFIRM '") != std::string::npos ? "confirm" : "back");
        return out;
    }
    // The labels of the pills that really ran.
    std::vector<std::string> runs() {
        std::vector<std::string> out;
        for (const auto& line : logged("[EXECUTE] type=")) {
            const std::size_t from = line.find("label='") + 7;
            out.push_back(line.substr(from, line.find('\'', from) - from));
        }
        return out;
    }
};

// This test verifies the press grace: a second key within 0.045 s lights the diagonal directly;
// further apart the first key's own direction is lit first.
TEST_F(DirectionKeysTest, ASecondKeyWithinThePressGraceAimsDiagonally) {
    struct Case {
        double gap;
        std::vector<std::string> held;
    } cases[] = {
        {0.02, {"[DIRKEY] held 126+124 → slot 1 → pill 1"}},
        {0.06, {"[DIRKEY] held 126 → slot 0 → pill 0", "[DIRKEY] held 126+124 → slot 1 → pill 1"}},
    };
    for (const auto& c : cases) {
        fresh();
        const std::size_t before = logged("[DIRKEY] held").size();
        key(kDirectionUp, true);
        advance(c.gap);
        key(kDirectionRight, true);
        EXPECT_EQ(lit(), 1);
        advance(0.05);
        EXPECT_EQ(loggedSince(before, "[DIRKEY] held"), c.held) << c.gap;
        EXPECT_EQ(lit(), 1);
    }
}

// This test verifies the release grace: both keys of a diagonal released within 0.12 s fire the
// diagonal; holding one past it re-aims at what is still held, and its release fires that.
TEST_F(DirectionKeysTest, TheReleaseGraceKeepsTheDiagonal) {
    struct Case {
        double hold;
        std::string fired;
    } cases[] = {
        {0.05, "p1"},
        {0.2, "p0"},
    };
    for (const auto& c : cases) {
        fresh();
        key(kDirectionUp, true);
        key(kDirectionRight, true);
        advance(0.05);
        key(kDirectionRight, false);
        advance(c.hold);
        key(kDirectionUp, false);
        runUntilIdle();
        EXPECT_EQ(runs(), std::vector<std::string>{c.fired}) << c.hold;
        EXPECT_EQ(logged("re-aiming").size(), c.hold > 0.12 ? 1u : 0u);
        EXPECT_TRUE(ring->ringHand().dirKeysForTesting().dirHand.keys.empty());
    }
}

// This test verifies opposite keys: no slot, so a lit pill is cleared (slot "-") and the release
// fires nothing; with nothing lit before, nothing changes and nothing is logged.
TEST_F(DirectionKeysTest, OppositeKeysLightNothing) {
    key(kDirectionLeft, true);
    advance(0.05);
    ASSERT_EQ(lit(), 6);
    key(kDirectionRight, true);
    EXPECT_EQ(lit(), std::nullopt);
    EXPECT_EQ(logged("[DIRKEY] held 123+124").back(), "[DIRKEY] held 123+124 → slot - → pill gap");
    key(kDirectionRight, false);
    key(kDirectionLeft, false);
    advance(0.2);
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(logged("over a gap").size(), 1u);

    fresh();
    const std::size_t before = logged("[DIRKEY] held").size();
    key(kDirectionLeft, true);
    key(kDirectionRight, true);
    advance(0.1);
    EXPECT_TRUE(loggedSince(before, "[DIRKEY] held").empty());
}

// This test verifies the pill in a direction: a pill exactly 22.5° away is a candidate, a tie
// keeps the lower index, an empty seat is skipped, and a pill farther away is none.
TEST_F(DirectionKeysTest, ThePillInADirection) {
    // Sixteen seats 22.5° apart, the even ones empty: up falls between pills 15 and 1.
    std::vector<SliceConfig> sixteen = pills(16);
    for (int i = 0; i < 16; i += 2) sixteen[static_cast<std::size_t>(i)].label.clear();
    openOn({layer("Sixteen", sixteen)});
    EXPECT_EQ(ring->ringHand().pillIndex(0), 1);
    EXPECT_EQ(ring->ringHand().pillIndex(2), 3);
    // Five pills 72° apart: up-right is 27° from the nearest.
    openOn({layer("Five", pills(5))});
    EXPECT_EQ(ring->ringHand().pillIndex(0), 0);
    EXPECT_EQ(ring->ringHand().pillIndex(1), std::nullopt);
    openOn({layer("Empty", {})});
    EXPECT_EQ(ring->ringHand().pillIndex(0), std::nullopt);
}

// This test verifies a fire while the trigger is held: the pill's label (or "Fired") shows in an
// info toast for 1.5 s over the gate's own hint; a folder pill opens without a toast.
TEST_F(DirectionKeysTest, AHeldTriggerFireShowsAToast) {
    struct Case {
        std::uint16_t code;
        std::optional<std::string> toast;
        std::vector<std::string> opened;
    } cases[] = {
        {kDirectionUp, "p0", {}},
        {kDirectionRight, "Fired", {}},
        {kDirectionDown, std::nullopt, {"open p4"}},
    };
    for (const auto& c : cases) {
        fresh();
        std::vector<SliceConfig> row = pills(8);
        row[2].label.clear();
        row[2].icon = "star";
        row[4].actionType = "submenu";
        row[4].children = std::vector<SliceConfig>{pill("child")};
        openOn({layer("One", row)});
        ring->stateForTesting().isTriggerActivelyHeld = true;
        const std::size_t before = FiredToast::presented().size();
        key(c.code, true);
        advance(0.05);
        key(c.code, false);
        const auto shown = FiredToast::presented();
        EXPECT_EQ(fires(), c.opened) << c.code;
        if (!c.toast) {
            EXPECT_EQ(shown.size(), before) << c.code;
            continue;
        }
        ASSERT_GT(shown.size(), before) << c.code;
        EXPECT_EQ(shown.back().view, (InfoCapsuleView{*c.toast, "info.circle"})) << c.code;
        EXPECT_EQ(shown.back().hold, 1.5) << c.code;
    }
}

// This test verifies the inline confirmation against the spoke from the hub to the waiting pill:
// along it lights the ✓ and confirms on release; straight back or 135° away goes back; across it,
// or 45° off toward another pill, leaves the flanks and lights that pill, while 45° off with no
// pill that way still confirms. Without flanks a key means nothing to them.
TEST_F(DirectionKeysTest, KeysAnswerAnInlineConfirmation) {
    struct Case {
        int count;
        int waiting;
        std::vector<std::uint16_t> codes;
        std::optional<int> flank;
        std::vector<std::string> answers;
        std::optional<int> lit;
        std::vector<std::string> ran;
    } cases[] = {
        {8, 0, {kDirectionUp}, 1, {"confirm"}, std::nullopt, {"p0"}},
        {8, 0, {kDirectionDown}, std::nullopt, {"back"}, std::nullopt, {}},
        {8, 0, {kDirectionDown, kDirectionRight}, std::nullopt, {"back"}, std::nullopt, {}},
        {8, 0, {kDirectionRight}, std::nullopt, {"back"}, 2, {"p2"}},
        {8, 0, {kDirectionUp, kDirectionRight}, std::nullopt, {"back"}, 1, {"p1"}},
        {4, 0, {kDirectionUp, kDirectionRight}, 1, {"confirm"}, std::nullopt, {"p0"}},
        {8, 2, {kDirectionRight}, 1, {"confirm"}, std::nullopt, {"p2"}},
        {8, 2, {kDirectionUp}, std::nullopt, {"back"}, 0, {"p0"}},
    };
    for (const auto& c : cases) {
        fresh();
        openOn({layer("One", pills(c.count))});
        const SliceConfig waiting = model->slices.peek()[static_cast<std::size_t>(c.waiting)];
        ring->ringFiring().enterInlineConfirm(waiting, "CLICK");
        for (const std::uint16_t code : c.codes) key(code, true);
        advance(0.05);
        const std::string name = std::to_string(c.count) + " pills, waiting " +
                                 std::to_string(c.waiting) + ", key " +
                                 std::to_string(c.codes.back());
        EXPECT_EQ(model->confirmFlankHover.peek(), c.flank) << name;
        EXPECT_EQ(ring->ringHand().dirKeys().dirPreviewIndex, c.lit) << name;
        for (const std::uint16_t code : c.codes) key(code, false);
        EXPECT_EQ(fires(), c.answers) << name;
        EXPECT_EQ(runs(), c.ran) << name;
    }

    fresh();
    using V = GrammarEngine::InlineConfirm::KeyVerdict;
    EXPECT_EQ(ring->ringFiring().confirmKeyVerdict(0), V::ignore);
    model->confirmFlankPillID = platform::Uuid::random();
    EXPECT_EQ(ring->ringFiring().confirmKeyVerdict(0), V::ignore)
        << "a pill that is not on the ring";
}

// This test verifies the flanks of a petal: the spoke runs from the bloom's centre to the petal
// on the folder's own angle (to the right), so a key that way confirms and the opposite one goes
// back.
TEST_F(DirectionKeysTest, KeysAnswerAPetalsConfirmation) {
    struct Case {
        std::uint16_t code;
        std::vector<std::string> answers;
        std::vector<std::string> ran;
    } cases[] = {
        {kDirectionRight, {"confirm"}, {"s1"}},
        {kDirectionLeft, {"back"}, {}},
    };
    for (const auto& c : cases) {
        fresh();
        // A panel wide enough for the petals.
        ring->panel()->setFrame({350, 150, 700, 700}, false);
        model->satelliteParent = 2;
        model->fanOpen = true;
        model->satelliteSlices = pills(3, "s");
        ring->ringFiring().enterInlineConfirm(model->satelliteSlices.peek()[1], "SATELLITE");
        ASSERT_TRUE(model->confirmFlankIsPetal.peek());
        key(c.code, true);
        advance(0.05);
        key(c.code, false);
        EXPECT_EQ(fires(), c.answers) << c.code;
        EXPECT_EQ(runs(), c.ran) << c.code;
    }
}

// This test verifies cancelling: with no held key Escape does nothing and logs nothing; with a
// held key the preview goes without a fire.
TEST_F(DirectionKeysTest, CancelDropsTheHeldPreview) {
    ring->ringHand().cancelDirectionKeys();
    EXPECT_TRUE(logged("[DIRKEY]").empty());
    key(kDirectionUp, true);
    advance(0.05);
    ASSERT_EQ(lit(), 0);
    ring->ringHand().cancelDirectionKeys();
    EXPECT_EQ(lit(), std::nullopt);
    key(kDirectionUp, false);
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(logged("[DIRKEY] up 126").back(),
              "[DIRKEY] up 126 — not in the hand: its down never reached the ring");
}

}  // namespace
}  // namespace kestramond
