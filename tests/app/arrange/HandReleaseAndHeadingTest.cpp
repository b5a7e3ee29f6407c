// The shared resets — the caught hand let go once, the arm fill ended without needless writes —
// and the compass's lean steps with the leaned lane's title.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingPointer.h"
#include "KestramondCore/layout/CompassSwap.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Timer.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond {
namespace {

using platform::sim::PointerAssociated;

class HandReleaseAndHeading : public testing::ArrangeFixture {
protected:
    std::size_t associations() { return journal().effects<PointerAssociated>().size(); }
    // The compass on show: lanes at 0, 2, 4, 6 ("main" first), settings at 3, arrange at 5.
    void openCompass() {
        ring->stateForTesting().lane = TriggerStep::Lane::compass;
        openOn({ring->ringHand().makePickerLayer(ConfigManager::shared().config(), "")});
    }
    void lean(std::optional<int> index) {
        ring->ringHand().advanceCompass(CompassSwapEvent::lean(index, 0.6));
    }
    std::optional<std::string> title() const { return model->compassTargetTitle.peek(); }
};

// This test verifies the hand release: released twice, logged once and re-associated once; the
// pending failsafe is cancelled and never fires.
TEST_F(HandReleaseAndHeading, ReleaseHandOnce) {
    int fired = 0;
    ring->ringPointer().handCatchForTesting().handCaught = true;
    ring->ringPointer().handCatchForTesting().handCatchFailsafe = platform::Timer::scheduled(
        platform::RunLoop::main(), 1, false, [&fired](platform::Timer&) { ++fired; });
    const std::size_t before = associations();
    ring->ringPointer().releaseHand("finger lifted");
    ring->ringPointer().releaseHand("menu closed");
    EXPECT_EQ(logged("[CATCH] hand released — "),
              std::vector<std::string>{"[CATCH] hand released — finger lifted"});
    EXPECT_EQ(associations(), before + 1);
    EXPECT_FALSE(ring->ringPointer().handCatch().handCatchFailsafe);
    advance(2);
    EXPECT_EQ(fired, 0);
}

// This test verifies the arm fill's end: nothing is written when no fill runs; a progress
// already at 0 is not written again.
TEST_F(HandReleaseAndHeading, ClearArmFillWritesOnlyWhatChanges) {
    WriteCount index(model->armFillIndex);
    WriteCount progress(model->armFillProgress);
    ring->ringHand().clearArmFill();
    EXPECT_EQ(index.writes + progress.writes, 0);
    ring->ringHand().tetherForTesting().armFillIndex = 2;
    model->armFillIndex = 2;
    const int written = index.writes;
    ring->ringHand().clearArmFill();
    EXPECT_EQ(model->armFillIndex.peek(), std::nullopt);
    EXPECT_EQ(index.writes, written + 1);
    EXPECT_EQ(progress.writes, 0) << "already 0";
    EXPECT_FALSE(ring->ringHand().tether().armFillIndex);
}

// This test verifies the title: a lean shorter than 0.25 s shows none; a lean that stays shows
// it after the wait; another lane's pill swaps it at once; a fixture clears it; an unchanged
// transition logs and writes nothing.
TEST_F(HandReleaseAndHeading, TheLeanedLanesTitle) {
    openCompass();
    lean(0);
    advance(0.1);
    ring->ringHand().advanceCompass(CompassSwapEvent::dismissed());
    advance(0.5);
    EXPECT_EQ(title(), std::nullopt) << "passed too quickly";

    lean(0);
    advance(0.2);
    EXPECT_EQ(title(), std::nullopt);
    advance(0.1);
    EXPECT_EQ(title(), "Universal Menu");
    lean(1);
    EXPECT_EQ(title(), "Context Menu") << "at once once a title shows";

    clearLog();
    WriteCount transition(model->compassTransition);
    lean(1);
    EXPECT_EQ(transition.writes, 0);
    EXPECT_TRUE(logged("[HUBLEAN]").empty());

    const auto& pills = model->slices.peek();
    int fixture = 0;
    for (std::size_t i = 0; i < pills.size(); ++i)
        if (pills[i].slot == 3) fixture = static_cast<int>(i);
    lean(fixture);
    EXPECT_EQ(title(), std::nullopt) << "a fixture has no title";
}

}  // namespace
}  // namespace kestramond
