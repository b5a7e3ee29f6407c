// The hand's whole loop on the simulated desktop: the main chord typed opens the ring, the
// pointer moves onto a shell pill and the hover lights it, a click fires it, its script really
// runs, and the ring closes and parks. Pictures of each stage go to build/snapshots/loop/.

#include <fstream>

#include "Kestramond/hand/GestureState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/LayerRef.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/sim/SimInput.h"
#include "Platform/sim/ToolRouter.h"
#include "Platform/testing/Probe.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

class HandLoop : public testing::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        router_ = std::make_unique<platform::sim::ToolRouter>(processes(),
                                                              platform::SpawnProcess::shared());
        platform::Process::install(router_.get());
    }
    void TearDown() override {
        platform::Process::install(&processes());
        SessionFixture::TearDown();
    }
    // The universal ring's first layer with its first pill replaced.
    static void firstPillBecomes(const SliceConfig& pill) {
        RadialConfig config = ConfigManager::shared().config();
        std::optional<LayerRef> first;
        std::vector<SliceConfig> rows;
        config.forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
            if (ref.menu != "universal") return false;
            first = ref;
            rows = pills;
            return true;
        });
        ASSERT_TRUE(first);
        ASSERT_FALSE(rows.empty());
        rows[0] = pill;
        config.setSlices(rows, *first);
        ConfigManager::shared().save(std::move(config));
    }
    // Whether the pill's script wrote `line` as the first line of `file`, waited for.
    bool scriptWrote(const std::filesystem::path& file, const std::string& line) {
        return waitUntil(
            [&] {
                runUntilIdle();
                std::ifstream in(file);
                std::string first;
                std::getline(in, first);
                return first == line;
            },
            30);
    }
    // Whether every child the pill started was reaped, waited for.
    bool childrenReaped() {
        return waitUntil([] { return platform::SpawnProcess::unreapedChildren() == 0; }, 30);
    }
    // Opens the ring by the main chord.
    void openByTheMainChord() {
        typeMainChord();
        frames(60);
        ASSERT_TRUE(ring().isVisible());
    }
    // Moves the pointer from the hub onto pill 0 of the open ring; its seat, none without one.
    std::optional<platform::Point> pointAtTheFirstPill() {
        const std::optional<platform::Point> seat = ring().ringGeometry().pillScreenPoint(0);
        if (!seat) return seat;
        const platform::Point hub = ring().panel()->frame().center();
        for (int step = 1; step <= 6; ++step) {
            const double t = step / 6.0;
            input().moveTo({hub.x + (seat->x - hub.x) * t, hub.y + (seat->y - hub.y) * t});
            frames(2);
        }
        settle();
        return seat;
    }
    void openAndPointAtTheFirstPill() {
        openByTheMainChord();
        ASSERT_TRUE(pointAtTheFirstPill());
        frames(20);
    }
    void picture(const std::string& stage) {
        ASSERT_TRUE(ring().ringComposition().liveHostView());
        platform::testing::snapshotPng(*ring().ringComposition().liveHostView(), stage, 2, "loop");
    }

private:
    std::unique_ptr<platform::sim::ToolRouter> router_;
};

// This test verifies the loop end to end: chord, hover, click, the script's file under HOME, the
// ring closed and parked.
TEST_F(HandLoop, ChordHoverClickRunsTheScriptAndParks) {
    ASSERT_TRUE(std::filesystem::exists("/bin/zsh")) << "scripts/setup installs zsh";
    launch();
    SliceConfig shell;
    shell.label = "Note";
    shell.icon = "doc.text";
    shell.actionType = "shell";
    shell.script = "print -r -- \"loop ran\" > \"$HOME/loop-ran.txt\"";
    firstPillBecomes(shell);
    const std::filesystem::path made = home() / "loop-ran.txt";

    openByTheMainChord();
    picture("open");

    // The pointer travels from the hub onto the pill; the hover body lights it.
    const std::optional<platform::Point> seat = pointAtTheFirstPill();
    ASSERT_TRUE(seat);
    EXPECT_EQ(ring().ringHand().hoverEntry().probeLastHover, *seat);
    frames(20);
    EXPECT_EQ(ring().model()->hoveredSlice.peek(), 0);
    picture("hovered");

    input().mouseDown();
    input().mouseUp();
    settle();
    EXPECT_TRUE(ring().ringFiring().sessionCommitted());
    EXPECT_EQ(ring().model()->firedPill.peek(), (FiredPill{PillSurface::root, 0}));
    frames(6);
    picture("fired");

    ASSERT_TRUE(scriptWrote(made, "loop ran"));
    frames(120);
    EXPECT_FALSE(ring().isVisible());
    EXPECT_EQ(ring().panel()->alphaValue(), 0) << "parked";
    EXPECT_TRUE(childrenReaped());
}

// This test verifies the hold to confirm by the pointer's button: pressed on a guarded pill, the
// ring fills; released at half a second it cancels and the ring stays; held past the second, the
// release fires the pill and its script runs.
TEST_F(HandLoop, ReleasingTheButtonOnAFullHoldRingFires) {
    ASSERT_TRUE(std::filesystem::exists("/bin/zsh")) << "scripts/setup installs zsh";
    launch();
    RadialConfig config = ConfigManager::shared().config();
    config.confirmStyle = ConfirmStyle::hold;
    config.confirmHoldDuration = ConfirmHoldDuration::medium;
    ConfigManager::shared().save(std::move(config));
    SliceConfig shell;
    shell.label = "Guarded";
    shell.icon = "doc.text";
    shell.actionType = "shell";
    shell.requireConfirm = true;
    shell.script = "print -r -- \"held\" > \"$HOME/held.txt\"";
    firstPillBecomes(shell);
    const std::filesystem::path made = home() / "held.txt";
    openAndPointAtTheFirstPill();

    const std::size_t before = lineCount();
    input().mouseDown();
    frames(60);
    ASSERT_EQ(ring().model()->confirmingSlice.peek(), 0);
    input().mouseUp();
    settle();
    EXPECT_EQ(linesWith("[CONFIRM] commit before ring full → cancel", before).size(), 1u);
    EXPECT_FALSE(ring().model()->confirmingSlice.peek());
    EXPECT_TRUE(ring().isVisible());
    EXPECT_FALSE(ring().ringFiring().sessionCommitted());

    input().mouseDown();
    frames(132);
    EXPECT_EQ(ring().model()->confirmingProgress.peek(), 1);
    input().mouseUp();
    settle();
    EXPECT_EQ(linesWith("[CONFIRM] commit on armed slice 0 → firing", before).size(), 1u);
    EXPECT_TRUE(ring().ringFiring().sessionCommitted());
    ASSERT_TRUE(scriptWrote(made, "held"));
    frames(120);
    EXPECT_FALSE(ring().isVisible());
    EXPECT_TRUE(childrenReaped());
}

// This test verifies the trigger engine's flick-key release reaching an open ring that a flick
// opened: the hand is still, nothing fired, so the ring closes.
TEST_F(HandLoop, TheFlickKeysReleaseClosesAnIdleFlickRing) {
    launch();
    typeMainChord();
    frames(60);
    ASSERT_TRUE(ring().isVisible());
    ring().stateForTesting().sessionOpen = {"control", "flick"};
    ring().ringHand().gestureForTesting() = GestureState::opened(true, true, {80, 0});
    ASSERT_TRUE(engine().onFlickKeyUp);
    engine().onFlickKeyUp();
    settle();
    EXPECT_EQ(linesWith("[FLICKSESSION] the key is up and nothing fired → the menu closes").size(),
              1u);
    EXPECT_FALSE(ring().isVisible());
}

}  // namespace
}  // namespace kestramond
