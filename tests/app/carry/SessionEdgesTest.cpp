// The edges of a ring session: Escape unwinding one level per press, a new session starting
// without the last one's marks, the caught hand of a folder glide, and the open-cost line.

#include <mutex>

#include "../menu/OpenRingFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using platform::sim::PointerAssociated;

// The folder sits at index 1 of its layer, and its bloom is written straight into the model
// instead of being opened through the ring, so these tests start from a known state with no
// opening animation or log lines of their own.
class SessionEdgesTest : public OpenRingFixture {
protected:
    // A ring of a pill and a folder of two, the folder's bloom open.
    void openWithBloom() {
        std::vector<SliceConfig> rows = pills(2);
        rows[1].actionType = "submenu";
        rows[1].children = pills(2, "d");
        openOn({layer("A", rows)});
        // The parent is the folder's index in the layer, and the slices must be that row's
        // children, so the children have to be set before the dereference.
        model->satelliteParent = 1;
        model->satelliteSlices = *rows[1].children;
    }
};

// Three presses against two open states. The first empties the query and its matches but leaves
// the bloom, the second closes the bloom but leaves the ring, and the third dismisses the ring,
// which logs its reason as unspecified.
TEST_F(SessionEdgesTest, EscapeUnwindsSearchThenBloomThenCloses) {
    openWithBloom();
    model->searchQuery = std::string("ma");
    model->matchingIndices = std::set<int>{0};
    ring->ringHand().handleEscape();
    EXPECT_EQ(model->searchQuery.peek(), "");
    EXPECT_TRUE(model->matchingIndices.peek().empty());
    EXPECT_EQ(model->satelliteParent.peek(), 1);
    ring->ringHand().handleEscape();
    EXPECT_FALSE(model->satelliteParent.peek());
    EXPECT_TRUE(ring->isVisible());
    ring->ringHand().handleEscape();
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(logged("[LIFECYCLE] dismiss reason=unspecified").size(), 1u);
}

// Two states are live at each press, and only the inner one may give way; the state left standing
// proves the order.
TEST_F(SessionEdgesTest, EscapeTakesTheInnermostRungFirst) {
    // Held direction keys come before an open confirmation, arrange mode before the bloom.
    openWithBloom();
    ring->ringHand().dirKeysForTesting().dirHand.keys = {126};
    model->confirmFlankPillID = model->slices.peek()[0].id;
    ring->ringHand().handleEscape();
    EXPECT_TRUE(ring->ringHand().dirKeys().dirHand.keys.empty());
    EXPECT_TRUE(model->confirmFlankPillID.peek());

    // The confirmation is removed by hand so that the second press meets arrange mode with the
    // bloom still open behind it.
    model->confirmFlankPillID = std::nullopt;
    model->editArrangeMode = true;
    ring->ringHand().handleEscape();
    EXPECT_FALSE(logged("escape").empty());
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(model->satelliteParent.peek(), 1);
}

// Fields are dirtied as a previous session might leave them, then cleared in one call. Fields
// already at rest must not be assigned again, since a write runs their observers even when the
// value stays the same.
TEST_F(SessionEdgesTest, LeftoversAreClearedAndUnchangedOnesNotWritten) {
    openOn({layer("A", pills(3))});
    model->searchQuery = std::string("x");
    model->confirmingSlice = 1;
    model->confirmingProgress = 0.5;
    model->layerCaption = std::string("B");
    model->isBackState = true;
    bool backReported = false;
    // Installed after the back state is set, so the setup's own write is not reported. The flag
    // ends true only if the last report said off.
    model->onBackStateChange = [&](bool on) { backReported = !on; };
    int untouchedWrites = 0;
    // The arming progress was never dirtied, so a single call here would mean the cleanup wrote it
    // without comparing first.
    model->armingProgress.willSet = [&](const double&) { ++untouchedWrites; };
    ring->ringFiring().clearLastSessionsLeftovers(*model);
    EXPECT_EQ(model->searchQuery.peek(), "");
    EXPECT_FALSE(model->confirmingSlice.peek());
    EXPECT_EQ(model->confirmingProgress.peek(), 0);
    EXPECT_FALSE(model->layerCaption.peek());
    EXPECT_FALSE(model->isBackState.peek());
    EXPECT_TRUE(backReported);
    EXPECT_EQ(untouchedWrites, 0);
}

class CaughtHandTest : public SessionEdgesTest {
protected:
    void SetUp() override {
        SessionEdgesTest::SetUp();
        withFrameClock();
        openOn({layer("A", pills(3))});
    }
    // The folder opened 100 pt right of the hub: toward the hub is leftward.
    Point folder() const { return hub() + Point{100, 0}; }
    // Positive values move back toward the hub, which is negative x here: 2 becomes (-2, 0). The
    // movement is added to a running sum shared under a lock, and the inner scope drops that lock
    // before time advances, so a frame that takes it cannot deadlock. Each call spans one frame,
    // so moves arrive separately.
    void finger(double towardHub) {
        {
            std::lock_guard<std::mutex> guard(TouchMonitor::lock);
            TouchMonitor::oneFingerSum += Point{-towardHub, 0};
        }
        advance(1.0 / 60);
    }
    bool caught() const { return ring->ringPointer().handCatch().handCaught; }
};

TEST_F(CaughtHandTest, BackTravelFloorsAtZeroAndReleasesAtTwoPoints) {
    struct Case {
        std::vector<double> moves;
        bool releases;
    };
    const Case cases[] = {
        {{-5, -5, -5, -5}, false},
        {{1.5, -2, 1.5}, false},
        {{2}, true},
        {{1, 1}, true},
    };
    for (const Case& c : cases) {
        ring->ringPointer().catchHand("'Docs' opened by a swipe", folder());
        EXPECT_EQ(journal().effects<PointerAssociated>().back(), PointerAssociated{false});
        for (double move : c.moves) finger(move);
        EXPECT_EQ(caught(), !c.releases);
        // Ends the rounds that are still caught, so the next catch starts fresh. Its reason
        // differs from the finger's, which is why only two of the four rounds count below.
        ring->ringPointer().releaseHand("menu closed");
    }
    EXPECT_EQ(logged("[CATCH] hand released — the finger moved back along the line").size(), 2u);
    EXPECT_EQ(logged("(2 pt)").size(), 2u);
    EXPECT_EQ(journal().effects<PointerAssociated>().back(), PointerAssociated{true});
}

// The glide is simulated by its flag alone. One 3 pt move passes the 2 pt limit, and the log gives
// the whole distance, not the limit.
TEST_F(CaughtHandTest, AReleaseDuringAGlideStopsIt) {
    ring->ringPointer().isRecenterGlidingForTesting() = true;
    ring->ringPointer().catchHand("'Docs' opened by a swipe", folder());
    finger(3);
    EXPECT_FALSE(caught());
    EXPECT_TRUE(ring->ringPointer().glideYieldsToHand());
    EXPECT_EQ(logged("[CATCH] hand released"),
              std::vector<std::string>{
                  "[CATCH] hand released — the finger moved back along the line (3 pt, in flight)"});
}

// The finger never moves, so only elapsed time can release the hand: still caught at 2.9 s, free
// by 3.1 s.
TEST_F(CaughtHandTest, TheFailsafeLetsGoAfterThreeSeconds) {
    ring->ringPointer().catchHand("'Docs' opened by a swipe", folder());
    EXPECT_FALSE(logged("[CATCH] hand caught — 'Docs' opened by a swipe; the finger is ignored "
                        "until it lifts")
                     .empty());
    advance(2.9);
    EXPECT_TRUE(caught());
    advance(0.2);
    EXPECT_FALSE(caught());
    EXPECT_EQ(logged("[CATCH] hand released"),
              std::vector<std::string>{"[CATCH] hand released — failsafe 3.0 s"});
}

TEST_F(SessionEdgesTest, OpenCostLineListsEightIntervalsAndTheSwipe) {
    const std::vector<double> twelve{0.001, 0.002, 0.003, 0.004, 0.005, 0.006,
                                     0.007, 0.008, 0.009, 0.010, 0.011, 0.012};
    struct Case {
        std::string source, gesture;
        const char* swipe;
    };
    // Only a flick from the control source counts as a swipe; the other two rows each change one
    // half of that pair.
    const Case cases[] = {{"control", "flick", "yes"}, {"control", "tap", "no"},
                          {"hotkey", "flick", "no"}};
    for (const Case& c : cases) {
        ring->stateForTesting().sessionOpen = RingSession::SessionOpen{c.source, c.gesture};
        // Both baselines are taken before the 30 ms pass, because the line reports differences
        // from them.
        const double t0 = clock().uptime();
        const auto since = RingSession::openCostNow();
        advance(0.03);
        // Twelve frames are reported, but only the first eight intervals are listed, converted
        // from seconds to milliseconds.
        ring->ringWarmth().logOpenCost("COLD", since, t0, -1, 12, twelve);
    }
    ring->ringWarmth().logOpenCost("WARM", RingSession::openCostNow(), clock().uptime(), 42, 1, {});
    const std::vector<std::string> lines = logged("[OPENCOST]");
    ASSERT_EQ(lines.size(), 4u);
    // Searching from position 0 for a match at 0 tests the prefix only. It stops at the fault
    // count, which varies between runs.
    EXPECT_EQ(lines[0].rfind("[OPENCOST] COLD gap=-1s wall=30ms frames=12 dts=[1,2,3,4,5,6,7,8] "
                             "minflt=+",
                             0),
              0u)
        << lines[0];
    EXPECT_NE(lines[0].find(" edge=no swipe=yes"), std::string::npos);
    EXPECT_NE(lines[1].find(" swipe=no"), std::string::npos);
    EXPECT_NE(lines[2].find(" swipe=no"), std::string::npos);
    EXPECT_EQ(lines[3].rfind("[OPENCOST] WARM gap=42s wall=0ms frames=1 dts=[] ", 0), 0u);
}

}  // namespace
}  // namespace kestramond::testing
