// The inline-confirm hand (its grace, commit, retract, lit flank, trace rate and the retract in
// progress) and the hover held for a window card (one glide for two crossings, a closed window
// firing as usual, another pill's face taking the hover, a direction key).

#include <gtest/gtest.h>

#include "HoverFixture.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/WindowPicker.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/windows/CensusDesktop.h"

namespace kestramond {
namespace {

class ConfirmHand : public testing::HoverFixture {
protected:
    // Root pill 2 (to the right of the hub) waits for its confirmation; its flanks just opened.
    void waiting() {
        open(pills(8));
        model->confirmFlankPillID = model->slices.peek()[2].id;
        model->confirmFlankIsPetal = false;
        ring->ringHand().hoverForTesting().confirmOpenTime = clock().uptime();
        ring->ringHand().hoverForTesting().confirmPrevAlong.reset();
        StandInCalls::clear();
    }
    // A point `along` points out from the waiting pill's centre on its spoke.
    Point along(double a, double across = 0) const {
        return {hub().x + orbit() + a, hub().y + across};
    }
    double yesLine() const { return look().pillSize * 0.25 + hitR(); }
};

// This test verifies the grace and the commit: inside the first 0.18 s a push through the yes line
// only lights the flank; after it the same push commits the confirmation. No sample is recorded.
TEST_F(ConfirmHand, GraceThenCommit) {
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "after the grace" : "inside the grace");
        waiting();
        const std::size_t samples = ring->ringPointer().cursorSamples().size();
        move(along(yesLine() - 10), late ? 0.2 : 0.02);
        move(along(yesLine() + 10), 0.02);
        EXPECT_EQ(logged("[CONFIRM] inline → CONFIRM").size(), late ? 1u : 0u);
        if (!late) {
            EXPECT_EQ(model->confirmFlankHover.peek(), 1) << "the hand is on the confirm flank";
        }
        EXPECT_EQ(ring->ringPointer().cursorSamples().size(), samples) << "the hand's samples wait";
        ring->dismiss(false, "test");
    }
}

// This test verifies the retract: after the grace a hand pulled back toward the hub retracts with
// its line; while a retract runs, moves change nothing.
TEST_F(ConfirmHand, PulledBackRetracts) {
    waiting();
    ring->ringFiring().confirmRetractingForTesting() = true;
    move(along(-80), 0.3);
    EXPECT_TRUE(StandInCalls::all().empty());
    ring->ringFiring().confirmRetractingForTesting() = false;
    move(along(-80), 0.02);
    EXPECT_EQ(logged("[CONFIRM] inline → back to the menu (retract)").size(), 1u);
    EXPECT_TRUE(ring->ringFiring().confirmRetracting());
    EXPECT_EQ(logged("[CONFIRM] pulled back → the menu").size(), 1u);
}

// This test verifies the trace with the "CONFIRMHAND" channel on: moves 5 ms apart are traced at
// most every 15 ms, "on" inside the grace and "over" after it, and the retract always.
TEST_F(ConfirmHand, TraceRate) {
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("confirmhand"));
    waiting();
    for (int i = 0; i < 6; ++i) move(along(5 + i), 0.005);
    const std::vector<std::string> early = logged("[CONFIRMHAND]");
    ASSERT_EQ(early.size(), 2u) << allLines();
    EXPECT_TRUE(early[0].find("grace=on") != std::string::npos) << early[0];
    EXPECT_TRUE(early[0].find("prev=nil") != std::string::npos) << early[0];
    move(along(-80), 0.2);
    // The retract runs; as if it had been let go, the next pull traces again.
    ring->ringFiring().confirmRetractingForTesting() = false;
    move(along(-81), 0.001);
    const std::vector<std::string> all = logged("[CONFIRMHAND]");
    ASSERT_EQ(all.size(), 4u) << allLines();
    EXPECT_TRUE(all[2].find("grace=over") != std::string::npos) << all[2];
    EXPECT_TRUE(all[3].ends_with("→ retract")) << all[3];
}

class CardHeld : public testing::HoverFixture {
protected:
    // Eight pills, 2 focusing a window the census knows (unless `closed`).
    std::vector<SliceConfig> openWindows(bool closed = false) {
        std::vector<SliceConfig> rows = pills(8);
        SliceConfig safari = pill("Safari");
        safari.actionType = "launch";
        safari.bundleId = "com.apple.Safari";
        rows[2] = testing::censusPetals(desktop(), ax(), safari, {"p2", "Other"})[0];
        if (closed) rows[2].id = platform::Uuid::random();  // no window behind it
        open(rows);
        StandInCalls::clear();
        return rows;
    }
    WindowPreviewCard& card() { return WindowPreviewCard::shared(); }
};

// This test verifies a crossing of a window pill: it shows the card instead of firing, a second
// crossing before the hand stops registers no second glide, and once the hand rests past the card
// the pointer glides onto the card's centre once. A pill whose window closed is not held.
TEST_F(CardHeld, CrossingShowsTheCardAndGlidesOnce) {
    const std::vector<SliceConfig> rows = openWindows();
    EXPECT_TRUE(ring->ringHand().hoverCardHoldsCrossing(false, 2));
    EXPECT_EQ(card().petalID(), rows[2].id);
    EXPECT_EQ(ring->ringFolders().windowCard().swipeHeld, rows[2].id);
    EXPECT_TRUE(ring->ringHand().hoverCardHoldsCrossing(false, 2));
    EXPECT_EQ(logged("[WINPICK] card window").size(), 1u);
    EXPECT_FALSE(ring->ringHand().hoverCardHoldsCrossing(false, 3)) << "not a window pill";

    // The card has grown; the hand rests beyond it along its spoke.
    card().apply(1, 1);
    const platform::Rect rest = *card().liveCardFrame();
    pointerAt({rest.maxX() + 30, rest.midY()});
    for (int i = 0; i < 40; ++i) advance(0.02);
    const std::vector<std::string> glides = logged("[WINPICK] preview open glide (hand settled)");
    ASSERT_EQ(glides.size(), 1u);
    EXPECT_FALSE(ring->ringFolders().windowCard().swipeHeld);

    CardHeld::TearDown();
    CardHeld::SetUp();
    openWindows(true);
    EXPECT_FALSE(ring->ringHand().hoverCardHoldsCrossing(false, 2)) << "its window has closed";
}

// This test verifies the held hover: while pill 2's hover card shows and the hand is in the card,
// a hover asked for pill 3 stays on 2; the hand on pill 3's face takes it; a held direction key
// never holds it.
TEST_F(CardHeld, HoverHeldForTheCard) {
    const std::vector<SliceConfig> rows = openWindows();
    ring->ringFolders().presentWindowCard(rows[2], false, true, std::nullopt);
    card().apply(1, 1);
    const platform::Rect rest = *card().liveCardFrame();
    pointerAt({rest.midX(), rest.midY()});
    ring->ringHand().setHovered(ArrangeSurface::root, 3, false);
    EXPECT_EQ(model->hoveredSlice.peek(), 2);

    pointerAt(*ring->ringGeometry().pillScreenPoint(3));
    ring->ringHand().setHovered(ArrangeSurface::root, 3, false);
    EXPECT_EQ(model->hoveredSlice.peek(), 3) << "the hand on another pill's face";

    pointerAt({rest.midX(), rest.midY()});
    ring->ringHand().dirKeysForTesting().dirHand.keys = {126};
    ring->ringHand().setHovered(ArrangeSurface::root, 4, false);
    EXPECT_EQ(model->hoveredSlice.peek(), 4) << "a direction key is held";
    ring->ringHand().dirKeysForTesting().dirHand.keys.clear();
}

}  // namespace
}  // namespace kestramond
