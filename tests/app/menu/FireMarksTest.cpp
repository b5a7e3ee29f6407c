// Fire marks and cues: the echo on the fired pill and its pulse, the flip frozen on the face
// shown, and the cue functions with the navigation gate and the hover's quiet folder sound.

#include <gtest/gtest.h>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/layout/FlipSpring.h"
#include "OpenRingFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond {
namespace {

using EchoAt = RingCues::EchoAt;
using EchoKind = RingCues::EchoKind;

class FireMarks : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        withFrameClock();
        openOn({layer("A", pills(4))});
        pointerAt({700, 600});
    }
    void clearCues() {
        runUntilIdle();
        journal().clear();
    }
};

// This test verifies the echo: a fire on a seat marks the pill, aims at the pointer, freezes the
// flip and runs a 0.7 s pulse whose aim follows the hand for its first 22 %; an armed pill, a
// dial and the "none" echo style get no mark, while the fire cue still plays; a seat outside the
// list is marked with "?".
TEST_F(FireMarks, TheEchoAndItsPulse) {
    clearCues();
    ring->ringCues().fired(EchoKind::fire, EchoAt{2, false}, true);
    EXPECT_EQ(model->firedPill.peek(), (FiredPill{PillSurface::root, 2}));
    EXPECT_TRUE(model->fireInPlace.peek());
    EXPECT_EQ(model->firedShowsAlternate.peek(), false);
    EXPECT_TRUE(ring->ringFolders().flipFrozen());
    EXPECT_EQ(model->firedAim.peek(), ring->ringHand().viewPoint({700, 600}));
    EXPECT_EQ(logged("[REACT]"), std::vector<std::string>{"[REACT] pill 2 reacts"});
    EXPECT_EQ(felt(HapticFeel::fire), 1u);
    advance(0.1);
    pointerAt({650, 600});
    advance(0.03);
    EXPECT_EQ(model->firedAim.peek(), ring->ringHand().viewPoint({650, 600})) << "still following";
    EXPECT_TRUE(model->gooBusy.peek());
    advance(0.1);
    pointerAt({600, 600});
    advance(0.02);
    EXPECT_EQ(model->firedAim.peek(), ring->ringHand().viewPoint({650, 600}))
        << "past 22 %: it stays";
    advance(0.5);
    EXPECT_DOUBLE_EQ(model->firePulse.peek(), 1);
    EXPECT_FALSE(model->gooBusy.peek());

    // A pulse resumed half way lasts 0.35 s.
    ring->ringCues().startFirePulse(0.5, nullptr);
    EXPECT_NEAR(model->firePulse.peek(), 0.5, 1e-9);
    bool ended = false;
    ring->ringCues().startFirePulse(0.5, [&ended] { ended = true; });
    advance(0.34);
    EXPECT_FALSE(ended);
    advance(0.02);
    EXPECT_TRUE(ended);

    model->firedPill = std::nullopt;
    clearCues();
    ring->ringCues().fired(EchoKind::armed, EchoAt{1, false}, false);
    EXPECT_FALSE(model->firedPill.peek());
    EXPECT_EQ(felt(HapticFeel::fire), 1u);
    SliceConfig dial = pill("d");
    dial.actionType = "dial";
    model->slices = std::vector<SliceConfig>{dial};
    ring->ringCues().fired(EchoKind::fire, EchoAt{0, false}, false);
    EXPECT_FALSE(model->firedPill.peek()) << "a dial gets no echo";
    ring->ringCues().markFiredPill(EchoKind::fire, EchoAt{9, false}, false);
    EXPECT_EQ(model->firedPill.peek(), (FiredPill{PillSurface::root, 9}));
    EXPECT_EQ(logged("[ECHO] mark").back(),
              "[ECHO] mark surface=root idx=9 label='?' tint=nil alt=nil inPlace=false");
    model->firedPill = std::nullopt;
    editConfig([](RadialConfig& config) { config.echoStyle = EchoStyle::none; });
    ring->ringCues().fired(EchoKind::fire, EchoAt{0, false}, false);
    EXPECT_FALSE(model->firedPill.peek());
    EXPECT_EQ(felt(HapticFeel::fire), 3u);
}

// This test verifies the flip frozen for the throw: caught mid-way it snaps to the face shown
// (0.6 to the alternates, 0.4 to the mains); at rest it stays; the flag is set either way.
TEST_F(FireMarks, TheFlipSnapsToTheFaceShown) {
    for (const auto& [t, face] : {std::pair{0.6, 1.0}, {0.4, 0.0}}) {
        model->ringFlip = FlipSpring{t, 1.5, 1};
        ring->ringFolders().flipFrozenForTesting() = false;
        ring->ringFolders().freezeFlip();
        EXPECT_EQ(model->ringFlip.peek(), (FlipSpring{face, 0, face})) << t;
        EXPECT_TRUE(ring->ringFolders().flipFrozen());
    }
    model->ringFlip = FlipSpring{1, 0, 1};
    ring->ringFolders().freezeFlip();
    EXPECT_EQ(logged("[FLIP-RUN]").size(), 2u);
}

// This test verifies the cues: two navigation cues 0.1 s apart play once, a refusal just before
// one silences it, sounds off keep the haptic, a feel switched off keeps the sound; the folder
// sound is quiet 0.2 s after a hover click and plays 0.4 s after; the surface voice is not gated.
TEST_F(FireMarks, CuesAndTheirGates) {
    const auto nav = [this] {
        ring->ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false, "test");
    };
    clearCues();
    nav();
    advance(0.1);
    nav();
    EXPECT_EQ(felt(HapticFeel::navigate), 1u);
    EXPECT_EQ(logged("[SOUND] nav cue from test").size(), 1u);
    advance(0.1);
    ring->ringFiring().refuseCommit("No", "[TEST] refused", false);
    advance(0.05);
    nav();
    EXPECT_EQ(felt(HapticFeel::navigate), 1u);
    advance(0.1);
    ring->ringCues().playSurfaceVoice("strip-open");
    ring->ringCues().playSurfaceVoice("strip-close");
    EXPECT_EQ(felt(HapticFeel::navigate), 3u) << "two surface voices after the one cue";

    editConfig([](RadialConfig& config) { config.soundsEnabled = false; });
    clearCues();
    ring->ringCues().hapticActionFired();
    EXPECT_EQ(felt(HapticFeel::fire), 1u);
    EXPECT_TRUE(journal().effects<platform::sim::SystemSoundPlayed>().empty());
    EXPECT_TRUE(journal().effects<platform::sim::SoundPlayed>().empty());
    editConfig([](RadialConfig& config) {
        config.soundsEnabled = true;
        config.hapticFeelsOff = {"fire"};
    });
    clearCues();
    ring->ringCues().hapticActionFired();
    runUntilIdle();
    EXPECT_TRUE(journal().effects<platform::sim::HapticActuated>().empty());
    EXPECT_EQ(journal().effects<platform::sim::SystemSoundPlayed>().size() +
                  journal().effects<platform::sim::SoundPlayed>().size(),
              1u)
        << "the fire cue's voice";
    clearCues();

    ring->ringCues().lastHoverClickAtForTesting() = clock().uptime();
    advance(0.2);
    ring->ringCues().speakFolderOpens("here");
    EXPECT_EQ(logged("[SOUND] folderOpen quiet — the hover rang 200 ms ago").size(), 1u);
    EXPECT_TRUE(logged("[SOUND] folderOpen cue").empty());
    EXPECT_EQ(felt(HapticFeel::folderOpen), 1u) << "the haptic still plays";
    advance(0.2);
    ring->ringCues().speakFolderOpens("here");
    EXPECT_EQ(logged("[SOUND] folderOpen cue from here").size(), 1u);
}

}  // namespace
}  // namespace kestramond
