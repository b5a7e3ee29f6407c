// The undo window: a fired pill waits as a badge; the time running out runs it after the pulse's
// last stretch, a click on the badge cancels it, hovering it cues, a window bound to the
// quick-swipe key gives up after 10 s, and a replaced window never runs.

#include <gtest/gtest.h>

#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "OpenRingFixture.h"
#include "Platform/sim/Desktop.h"

namespace kestramond {
namespace {

using EchoAt = RingCues::EchoAt;

class UndoWindow : public testing::OpenRingFixture {
protected:
    static SliceConfig undoable(std::string label, double seconds) {
        SliceConfig p = pill(std::move(label));
        p.actionType = "shell";
        p.script = "true";
        p.undoSeconds = seconds;
        return p;
    }
    // Fires the pill from root seat 0 of a fresh session.
    void fireFresh(const SliceConfig& p) {
        if (!ring->panel()->contentView()) withFrameClock();
        openOn({layer("A", {p, pill("b")})});
        ring->ringFiring().sessionCommittedForTesting() = false;
        pointerAt(*ring->ringGeometry().pillScreenPoint(0));
        ring->ringFiring().fireResolvedSlice(p, false, true, false, EchoAt{0, false}, true, false);
    }
    std::size_t runs(const std::string& label) {
        return logged("[EXECUTE] type=shell label='" + label + "'").size();
    }
    platform::Rect badge() { return engine.surfaces().undoPillFrame; }
};

// This test verifies a timed window: the badge sits on the throw line, the progress drains, the
// action runs when the time is up, the pill finishes its flight from 0.78 and then the panel
// parks and the marks go.
TEST_F(UndoWindow, ElapsesThenRunsAndParks) {
    fireFresh(undoable("Later", 2));
    ASSERT_TRUE(ring->ringFiring().commit().pendingUndo);
    EXPECT_TRUE(model->undoActive.peek());
    EXPECT_TRUE(engine.undoWindowActive.load());
    EXPECT_EQ(logged("[UNDO]"),
              std::vector<std::string>{"[UNDO] 'Later' waits 2s — click to cancel"});
    // The badge: 1.35 pills wide, beyond seat 0 (straight up) on the throw line.
    const double pillSize = ConfigManager::shared().config().appearance.pillSize;
    EXPECT_DOUBLE_EQ(badge().width(), pillSize * 1.35);
    EXPECT_NEAR(badge().midX(), 700, 0.5);
    EXPECT_GT(badge().midY(), ring->ringGeometry().pillScreenPoint(0)->y);
    advance(1);
    EXPECT_NEAR(model->undoProgress.peek(), 0.5, 0.03);
    EXPECT_EQ(runs("Later"), 0u);
    advance(1.05);
    EXPECT_EQ(runs("Later"), 1u);
    EXPECT_FALSE(model->undoActive.peek());
    EXPECT_FALSE(engine.undoWindowActive.load());
    EXPECT_GE(model->firePulse.peek(), 0.78);
    EXPECT_TRUE(model->firedPill.peek()) << "the flight ends first";
    advance(0.2);
    EXPECT_FALSE(model->firedPill.peek());
    EXPECT_FALSE(ring->ringFolders().flipFrozen());
    EXPECT_EQ(ring->panel()->alphaValue(), 0);
}

// This test verifies the badge's hover and click: within the first second a hover neither lights
// it nor cues, and a click cancels; after it each entry cues once.
TEST_F(UndoWindow, HoverAndCancel) {
    fireFresh(undoable("Soon", 3));
    const platform::Point on{badge().midX(), badge().midY()};
    pointerAt(on);
    engine.onUndoHover(true);
    EXPECT_FALSE(model->undoHovered.peek());
    advance(1.05);
    EXPECT_TRUE(model->undoHovered.peek()) << "the tick lights it after the first second";
    EXPECT_EQ(logged("[SOUND] nav cue from refreshUndoFace()").size(), 1u);
    pointerAt({100, 100});
    engine.onUndoHover(false);
    advance(0.2);
    pointerAt(on);
    engine.onUndoHover(true);
    EXPECT_EQ(logged("[SOUND] nav cue from refreshUndoFace()").size(), 2u);

    fireFresh(undoable("Quick", 3));
    advance(0.5);
    StandInCalls::clear();
    runUntilIdle();
    journal().clear();
    engine.onUndoCancel();
    EXPECT_EQ(logged("[UNDO] 'Quick' CANCELLED by the user").size(), 1u);
    EXPECT_EQ(felt(HapticFeel::cancel), 1u);
    advance(5);
    EXPECT_EQ(runs("Quick"), 0u);
    EXPECT_FALSE(model->firedPill.peek());
}

// This test verifies a window bound to the quick-swipe key, given up after 10 s, and a window
// replaced by another pill's, whose pill never runs.
TEST_F(UndoWindow, KeyBoundGiveUpAndReplacement) {
    editConfig([](RadialConfig& config) { config.quickSwipeWaitsForKey = true; });
    SliceConfig held = undoable("Held", 0);
    withFrameClock();
    openOn({layer("A", {held})});
    ring->ringHand().gestureForTesting().quickSwipeKeyDown = true;
    ring->ringFiring().fireResolvedSlice(held, false, true, false, EchoAt{0, false}, false, false);
    ASSERT_TRUE(ring->ringFiring().commit().pendingUndo);
    EXPECT_TRUE(ring->ringFiring().commit().pendingUndo->untilKeyUp);
    advance(5);
    EXPECT_EQ(model->undoProgress.peek(), 0);
    advance(5.05);
    EXPECT_EQ(logged("[UNDO] 'Held' — no key-up heard in 10 s → cancelled, nothing runs").size(),
              1u);
    EXPECT_FALSE(ring->ringFiring().commit().pendingUndo);
    EXPECT_EQ(runs("Held"), 0u);

    ring->ringHand().gestureForTesting().quickSwipeKeyDown = false;
    fireFresh(undoable("First", 2));
    advance(0.5);
    fireFresh(undoable("Second", 2));
    advance(2.5);
    EXPECT_EQ(runs("First"), 0u);
    EXPECT_EQ(runs("Second"), 1u);
}

}  // namespace
}  // namespace kestramond
