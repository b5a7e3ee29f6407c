// The commit gate: refusals and their toasts, the press and click gates, the re-read by id, the
// second action, window petals and the census wait, the arrange pill, the armed-until-release
// commit, and the choice between the undo window and running at once.

#include <gtest/gtest.h>

#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/WindowPicker.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/model/LayerRef.h"
#include "OpenRingFixture.h"
#include "Platform/runtime/SerialQueue.h"
#include "tests/app/windows/CensusDesktop.h"

namespace kestramond {
namespace {

using EchoAt = RingCues::EchoAt;

class CommitGate : public testing::OpenRingFixture {
protected:
    // A fresh session on a ring of these pills.
    void session(std::vector<SliceConfig> rows) {
        openOn({layer("A", std::move(rows))});
        ring->ringFiring().sessionCommittedForTesting() = false;
        ring->stateForTesting().isTriggerActivelyHeld = false;
        ring->ringHand().gestureForTesting().quickSwipeKeyDown = false;
    }
    void fire(const SliceConfig& p, bool hardPress, bool click, bool yes = false) {
        ring->ringFiring().fireResolvedSlice(p, hardPress, click, yes, EchoAt{0, false}, click,
                                             false);
    }
    static SliceConfig kind(std::string label, std::string type) {
        SliceConfig p = pill(std::move(label));
        p.actionType = std::move(type);
        return p;
    }
    // Stores the pill in the first layer of the universal menu.
    static void store(const SliceConfig& p) {
        editConfig([&p](RadialConfig& config) {
            std::optional<LayerRef> first;
            std::vector<SliceConfig> rows;
            config.forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
                if (ref.menu != "universal") return false;
                first = ref;
                rows = pills;
                return true;
            });
            ASSERT_TRUE(first);
            rows.push_back(p);
            config.setSlices(rows, *first);
        });
    }
    std::size_t runs() { return logged("[EXECUTE] type=").size(); }
};

// This test verifies each refusal (toast, place, line, the ring left open and uncommitted, the
// cancel haptic), that the hard-press test comes first, and the commits that pass both gates.
TEST_F(CommitGate, RefusalsAndTheTwoGates) {
    SliceConfig both = pill("Both");
    both.hardPress = both.clickOnly = true;
    SliceConfig clicky = pill("Clicky");
    clicky.clickOnly = true;
    SliceConfig dial = kind("Vol", "dial");
    dial.script = "app:volume";
    struct Case {
        const char* name;
        SliceConfig pill;
        bool hardPress, click, yes;
        std::optional<FiredToast::Info> refusal;
        const char* line;
    } cases[] = {
        {"both gates, clicked", both, false, true, false,
         FiredToast::Info{"Press harder to trigger", 1.6, true},
         "[PRESS] 'Both' refused non-press commit"},
        {"both gates, pressed firmly", both, true, false, false, std::nullopt, ""},
        {"click-only, fired directly", clicky, false, false, false,
         FiredToast::Info{"Click to trigger", 1.6, true},
         "[CLICKONLY] 'Clicky' refused non-click commit"},
        {"click-only, pressed firmly", clicky, true, false, false, std::nullopt, ""},
        {"both gates, confirmed", both, false, false, true, std::nullopt, ""},
        {"app dial without an app", dial, false, true, false,
         FiredToast::Info{"No app under the pointer", 1.6, false},
         "[APPVOL] 'Vol' refused — the app is silent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session({c.pill});
        model->confirmedSlice = 0;
        StandInCalls::clear();
        runUntilIdle();
        journal().clear();
        fire(c.pill, c.hardPress, c.click, c.yes);
        if (c.refusal) {
            ASSERT_FALSE(FiredToast::shownInfos().empty());
            EXPECT_EQ(FiredToast::shownInfos().back(), *c.refusal);
            EXPECT_EQ(logged(c.line).size(), 1u);
            EXPECT_FALSE(ring->ringFiring().sessionCommitted());
            EXPECT_TRUE(ring->isVisible());
            EXPECT_FALSE(model->confirmedSlice.peek());
            EXPECT_EQ(felt(HapticFeel::cancel), 1u);
            EXPECT_EQ(ring->ringCues().lastNavFeedbackAt(), clock().uptime());
        } else {
            EXPECT_TRUE(ring->ringFiring().sessionCommitted());
            EXPECT_FALSE(ring->isVisible());
            runUntilIdle();
        }
    }
    EXPECT_EQ(runs(), 3u);
}

// This test verifies the inert commits: a faceless seat and a second fire in one session, each
// only logged.
TEST_F(CommitGate, InertCommits) {
    session({pill("a")});
    fire(SliceConfig{}, false, true);
    EXPECT_EQ(logged("[EXECUTE] faceless").size(), 1u);
    EXPECT_FALSE(ring->ringFiring().sessionCommitted());
    fire(pill("a"), false, true);
    ring->setVisible(true);
    fire(pill("a"), false, true);
    EXPECT_EQ(logged("[EXECUTE] session already committed → inert (L3, at the fire)").size(), 1u);
    runUntilIdle();
    EXPECT_EQ(runs(), 1u);
}

// This test verifies the re-read by id (an edited pill fires with its new settings, an
// alternative standing in for its host does not), and the second action with the alternates
// showing, which an alternative on another seat does not take.
TEST_F(CommitGate, ReReadAndSecondAction) {
    SliceConfig stored = kind("New", "shell");
    stored.script = "true";
    store(stored);
    SliceConfig stale = stored;
    stale.label = "Old";
    session({stale});
    fire(stale, false, true);
    runUntilIdle();
    EXPECT_EQ(logged("[EXECUTE] re-resolved"),
              std::vector<std::string>{
                  "[EXECUTE] re-resolved 'New' from config (undo=0s) — stale snapshot bypassed"});
    EXPECT_EQ(logged("[EXECUTE] type=shell label='New'").size(), 1u);

    SliceConfig standIn = stale;
    standIn.isAltSubstituted = true;
    session({standIn});
    fire(standIn, false, true);
    runUntilIdle();
    EXPECT_EQ(logged("[EXECUTE] re-resolved").size(), 1u);
    EXPECT_EQ(logged("[EXECUTE] type=shell label='Old'").size(), 1u);

    for (const auto& [altSlot, fires] :
         {std::pair<std::optional<int>, const char*>{std::nullopt, "m alt"}, {3, "m"}}) {
        SliceConfig m = withAlt(kind("m", "shell"), altSlot);
        m.altActionBox->front().actionType = "shell";
        m.slot = 1;
        session({m});
        model->altLayerActive = true;
        fire(m, false, true);
        runUntilIdle();
        EXPECT_EQ(logged("[EXECUTE] type=shell label='" + std::string(fires) + "'").size(), 1u)
            << fires;
    }
    EXPECT_EQ(logged("[ALTLAYER]"),
              std::vector<std::string>{"[ALTLAYER] 'm' → 2nd action 'm alt'"});
}

// This test verifies window petals and the census wait: a launch pill with petals opens them and
// the ring stays; with "then" steps it never does; fired before its app's census answered it
// waits, a second fire is dropped, and without an answer by the cap it fires as a plain launch;
// an answer with petals opens the picker.
TEST_F(CommitGate, WindowPetalsAndTheCensusWait) {
    SliceConfig safari = kind("Safari", "launch");
    safari.bundleId = "com.apple.Safari";
    testing::censusPetals(desktop(), ax(), safari, {"Start", "Docs"});
    session({safari});
    fire(safari, false, true);
    EXPECT_FALSE(ring->ringFiring().sessionCommitted());
    EXPECT_TRUE(ring->isVisible());

    SliceConfig stepped = safari;
    stepped.thenSteps = std::vector<SliceConfig>{pill("next")};
    session({stepped});
    fire(stepped, false, true);
    EXPECT_TRUE(ring->ringFiring().sessionCommitted());

    // A new ring: the census has not answered yet, and this time its read is lost.
    WindowPicker::endSession();
    WindowPicker::beginSession({{safari}}, 0);
    const std::size_t launches = logged("[EXECUTE] type=launch").size();
    const std::size_t said = logged("[WINPICK]").size();
    session({safari});
    fire(safari, false, true);
    fire(safari, false, true);
    platform::SerialQueue::named(WindowCensus::kQueueLabel)->discardPending();
    EXPECT_FALSE(ring->ringFiring().sessionCommitted());
    const std::vector<std::string> lines = logged("[WINPICK]");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(said), lines.end()),
              (std::vector<std::string>{
                  "[WINPICK] 'Safari' fired before com.apple.Safari's census answered → waiting "
                  "≤ 150 ms",
                  "[WINPICK] a fire waits → asking com.apple.Safari",
                  "[WINPICK] 'Safari' fired again while it waits for com.apple.Safari's census "
                  "→ dropped"}));
    advance(0.16);
    EXPECT_EQ(logged("[WINPICK]").back(),
              "[WINPICK] 'Safari' waited 150 ms for com.apple.Safari (no answer by the cap) → "
              "switch");
    EXPECT_TRUE(ring->ringFiring().sessionCommitted());
    EXPECT_EQ(logged("[EXECUTE] type=launch").size(), launches + 1);

    // The next ring: the census answers while the fire waits.
    WindowPicker::endSession();
    WindowPicker::beginSession({{safari}}, 0);
    session({safari});
    fire(safari, false, true);
    runUntilIdle();
    const std::vector<std::string> answered = logged("[WINPICK] 'Safari'");
    EXPECT_EQ(answered[answered.size() - 2],
              "[WINPICK] 'Safari' waited 0 ms for com.apple.Safari (answered) → picker");
    EXPECT_EQ(answered.back(),
              "[WINPICK] 'Safari' opens its 2 window petal(s) at the fire (its census answered "
              "while the fire waited)");
    EXPECT_FALSE(ring->ringFiring().sessionCommitted());
    advance(0.2);
    EXPECT_EQ(logged("its ring moved on").size(), 0u) << "the cap finds the wait answered";
}

// This test verifies the arrange pill (arrange mode on the open ring, no commit), and a fire
// while the trigger is held: the ring closes, the release hint shows 8 s and the pill waits.
TEST_F(CommitGate, ArrangePillAndArmedUntilRelease) {
    SliceConfig arrange = kind("Arrange", "system");
    arrange.script = "arrange";
    session({arrange});
    fire(arrange, false, true);
    EXPECT_EQ(logged("[EDIT] arrange mode ← pill 'Arrange'").size(), 1u);
    EXPECT_FALSE(ring->ringFiring().sessionCommitted());
    EXPECT_TRUE(ring->isVisible());

    session({pill("a")});
    ring->stateForTesting().isTriggerActivelyHeld = true;
    fire(pill("a"), false, true);
    ASSERT_FALSE(FiredToast::presented().empty());
    EXPECT_EQ(FiredToast::presented().back(),
              (FiredToast::Presented{InfoCapsuleView{"Release to trigger", std::nullopt}, 8,
                                     FiredToast::Placement::topCenter}));
    ASSERT_TRUE(ring->ringFiring().pendingKeySend());
    EXPECT_FALSE(ring->isVisible());
    runUntilIdle();
    EXPECT_EQ(runs(), 0u);
    // The release sends it 0.05 s later, though the session has committed.
    ring->ringFiring().confirmAndDismiss();
    EXPECT_FALSE(ring->ringFiring().pendingKeySend());
    advance(0.04);
    EXPECT_EQ(runs(), 0u);
    advance(0.02);
    EXPECT_EQ(runs(), 1u);
}

// This test verifies the choice between the undo window and running at once.
TEST_F(CommitGate, UndoWindowOrRunAtOnce) {
    struct Case {
        const char* name;
        const char* type;
        double undo;
        bool thenStep, keyWait;
        bool waits, untilKeyUp;
    } cases[] = {
        {"shell with undo", "shell", 2, false, false, true, false},
        {"paste is not undoable", "paste", 2, false, false, false, false},
        {"a then step runs at once", "shell", 2, true, false, false, false},
        {"no undo time", "shell", 0, false, false, false, false},
        {"the quick-swipe key holds any kind", "paste", 0, false, true, true, true},
        {"but a dial", "dial", 0, false, true, false, false},
        {"a raw folder ignores the key", "submenu", 0, false, true, false, false},
    };
    editConfig([](RadialConfig& config) { config.quickSwipeWaitsForKey = true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliceConfig p = kind("P", c.type);
        p.undoSeconds = c.undo;
        if (c.thenStep) p.thenSteps = std::vector<SliceConfig>{pill("next")};
        if (std::string(c.type) == "submenu") p.children = std::vector<SliceConfig>{};
        session({p});
        ring->ringHand().gestureForTesting().quickSwipeKeyDown = c.keyWait;
        fire(p, false, true);
        EXPECT_EQ(ring->ringFiring().commit().pendingUndo.has_value(), c.waits);
        if (c.waits) {
            EXPECT_EQ(ring->ringFiring().commit().pendingUndo->untilKeyUp, c.untilKeyUp);
        }
        ring->ringFiring().endUndoWindow(false);
    }
}

}  // namespace
}  // namespace kestramond
