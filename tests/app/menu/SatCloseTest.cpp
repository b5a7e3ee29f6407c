// The satellite close run with its backstop, the menu's voice and the hover cues, on the manual
// clock.

#include <gtest/gtest.h>

#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "KestramondCore/layout/FolderClose.h"
#include "OpenRingFixture.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond {
namespace {

using platform::Point;
using RunKind = SatCloseRun::Kind;

class SatClose : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        ring->stateForTesting().panel.reset();  // no frame clock: the backstop alone drives the run
    }
    void TearDown() override {
        FolderBackLight::shared().pill = std::nullopt;
        OpenRingFixture::TearDown();
    }
    // A closing bloom of root pill 1 with two petals.
    void closing() {
        openOn({layer("A", pills(4))});
        model->satCloseParent = 1;
        model->satCloseSlices = pills(2, "s");
    }
    bool home() const {
        return !ring->ringFolders().satClose().run && model->satCloseSlices.peek().empty();
    }
    void voice(const std::string& why, bool alternate) {
        ring->ringCues().emitMenuVoice(ConfigManager::shared().config(), why, alternate);
    }
};

// This test verifies the runs' ends: a menu run springs home from its reach (from a negative one
// at its first step), a folder run past its curve's end finishes at once, the fired pill's
// reaction keeps the petals until its pulse ends, and the one-shot done runs once.
TEST_F(SatClose, RunsAndTheirEnds) {
    closing();
    model->satCloseT = 0.4;
    int done = 0;
    ring->ringFolders().satCloseDoneForTesting() = [&] {
        ++done;
        EXPECT_FALSE(ring->ringFolders().satCloseDone()) << "cleared before it is called";
    };
    ring->ringFolders().startSatClose(RunKind::menu, 0, 0);
    EXPECT_EQ(ring->ringFolders().satClose().run->spring.value, 0.4);
    int steps = 0;
    while (ring->ringFolders().satClose().run && steps < 200) {
        ring->ringFolders().advanceSatClose(1.0 / 60);
        ++steps;
    }
    EXPECT_TRUE(home());
    EXPECT_GT(steps, 3);
    EXPECT_EQ(done, 1);

    closing();
    model->satCloseT = -0.2;
    ring->ringFolders().startSatClose(RunKind::menu, 0, 0);
    ring->ringFolders().advanceSatClose(1.0 / 60);
    EXPECT_TRUE(home());

    closing();
    ring->ringFolders().startSatClose(RunKind::folder, FolderClose::duration() + 0.1, 0);
    model->firedPill = FiredPill{PillSurface::satellite, 0};
    model->firePulse = 0.5;
    ring->ringFolders().advanceSatClose(1.0 / 60);
    EXPECT_TRUE(ring->ringFolders().satClose().run) << "the fired pill's pulse keeps the petals";
    EXPECT_EQ(model->satCloseT.peek(), 0);
    EXPECT_EQ(model->satCloseSlices.peek().size(), 2u);
    model->firePulse = 1.0;
    ring->ringFolders().advanceSatClose(1.0 / 60);
    EXPECT_TRUE(home());
    EXPECT_EQ(model->closingRing.peek(), KestramondModel::ClosingRing::none);
}

// This test verifies the folder curve's moments: the back arrow gives the face back halfway home,
// and the ring beneath comes back once the last petal has gone.
TEST_F(SatClose, HalfwayAndTheRingsReturn) {
    closing();
    FolderBackLight::shared().pill = 1;
    model->closingRing = KestramondModel::ClosingRing::beneath;
    ring->ringFolders().startSatClose(RunKind::folder, 0, 0.6);
    while (ring->ringFolders().satClose().run) ring->ringFolders().advanceSatClose(1.0 / 120);
    EXPECT_FALSE(FolderBackLight::shared().pill());
    const auto halfway = logged("[SATCLOSE] halfway home at ");
    ASSERT_EQ(halfway.size(), 1u);
    EXPECT_TRUE(halfway[0].ends_with(" ms — the back arrow gives the face back"));
    const auto back = logged("[SATCLOSE] the ring comes back at ");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0].ends_with("; the last petal went at 0.60)"));
    EXPECT_TRUE(home());
}

// This test verifies the backstop with no frames: it steps only after 0.1 s without a step, so on
// every third tick, by 0.05 s times the motion speed (0.006 s with slow animations).
TEST_F(SatClose, TheBackstop) {
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow animations" : "normal speed");
        editConfig([slow](RadialConfig& config) { config.slowAnimations = slow; });
        closing();
        ring->ringFolders().startSatClose(RunKind::folder, 0, 0);
        const double step = slow ? 0.006 : 0.05;
        advance(0.1);
        EXPECT_EQ(ring->ringFolders().satClose().run->elapsed, 0);
        advance(0.05);
        EXPECT_NEAR(ring->ringFolders().satClose().run->elapsed, step, 1e-12);
        advance(0.1);
        EXPECT_NEAR(ring->ringFolders().satClose().run->elapsed, step, 1e-12);
        advance(0.05);
        EXPECT_NEAR(ring->ringFolders().satClose().run->elapsed, 2 * step, 1e-12);
        // A frame step in between holds the backstop off.
        ring->ringFolders().advanceSatClose(0.001);
        advance(0.1);
        EXPECT_NEAR(ring->ringFolders().satClose().run->elapsed, 2 * step + 0.001, 1e-12);
        advance(3);
        EXPECT_TRUE(slow || home());
        ring->ringFolders().satCloseForTesting().run.reset();
        ring->ringFolders().satCloseForTesting().timer.invalidate();
    }
}

// This test verifies the menu voice: repeats within 0.15 s with the same flag coalesce, a flag
// change or a longer gap sounds; a voice that does not sound says OFF and opens no window.
TEST_F(SatClose, TheMenuVoice) {
    // Without the sample kit the menu opens with the blip, the alternates a fifth up.
    platform::Bundle::main().setResourceDirectory(platform::testing::PlatformFixture::home() /
                                                  "no-kit");
    const auto blip = NavThud::openPresets().at(SoundVoice::blip);
    const float blipHeadroom = NavThud::pcmHeadroom(NavThud::render(blip));
    std::vector<NavThud::Burst> fifth;
    for (const auto& b : blip) fifth.push_back(b.pitched(true));
    const float fifthHeadroom = NavThud::pcmHeadroom(NavThud::render(fifth));

    voice("open", false);
    advance(0.1);
    voice("close", false);
    advance(0.05);
    voice("open", false);
    advance(0.1);
    voice("open", true);
    // The droplet tone is missing here, and the menu has no sound of its own in its place.
    editConfig([](RadialConfig& config) { config.soundCueVoice["openMenu"] = "droplet"; });
    advance(0.2);
    voice("close", false);
    editConfig([](RadialConfig& config) { config.soundCueVoice.clear(); });
    advance(0.05);
    voice("open", false);
    EXPECT_EQ(
        logged("[SOUND]"),
        (std::vector<std::string>{"[SOUND] open cue blip (lane: openMenu)",
                                  "[SOUND] close cue coalesced — voice spoke 100ms ago",
                                  "[SOUND] open cue blip (lane: openMenu)",
                                  "[SOUND] open cue blip — the alternates' voice (lane: openMenu)",
                                  "[SOUND] close cue OFF (lane: openMenu)",
                                  "[SOUND] open cue blip (lane: openMenu)"}));
    runUntilIdle();
    using platform::sim::SoundPlayed;
    const auto played = journal().effects<SoundPlayed>();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[2].label, "tone blip, a fifth up");
    EXPECT_NEAR(played[2].volume, 0.7f / fifthHeadroom, 1e-5);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(played[i].label, "tone blip");
        EXPECT_NEAR(played[i].volume, 0.7f / blipHeadroom, 1e-5);
    }

    // A level of 0.5 at the slider's 0.75: 0.6 × 1.2 × 0.5 × 1.75 = 0.63.
    editConfig([](RadialConfig& config) {
        config.soundCueLevel["openMenu"] = 0.5;
        config.soundVolume = 0.75;
    });
    advance(1);
    voice("open", false);
    runUntilIdle();
    EXPECT_NEAR(journal().effects<SoundPlayed>().back().volume, 0.63f / blipHeadroom, 1e-5);
    editConfig([](RadialConfig& config) { config.soundsEnabled = false; });
    advance(1);
    voice("close", false);
    EXPECT_EQ(logged("[SOUND]").back(), "[SOUND] close cue OFF (lane: openMenu)");
}

// This test verifies the hover cues: a tick (and a click but for the hub) unless the haptics are
// off or the program glides the pointer; an open bloom's hub ticks once per entry.
TEST_F(SatClose, HoverCues) {
    openOn({layer("A", pills(8))});
    const auto ticks = [this] {
        runUntilIdle();
        std::size_t n = 0;
        for (const auto& p : journal().effects<platform::sim::HapticActuated>()) n += p.pulse == 4;
        return n;
    };
    runUntilIdle();
    journal().clear();
    StandInCalls::clear();
    ring->ringCues().hoverCue("hub", "hover", true);
    ring->ringCues().hoverCue("pill", "hover", true);
    ring->ringCues().hoverCue("pill", "hover", false);
    EXPECT_EQ(logged("[SOUND] hover click from ").size(), 1u);
    EXPECT_EQ(logged("[SOUND] hover click from pill ").size(), 1u);
    EXPECT_EQ(ticks(), 3u);
    StandInCalls::clear();
    journal().clear();
    ring->ringPointer().isRecenterGlidingForTesting() = true;
    ring->ringCues().hoverCue("pill", "hover", true);
    ring->ringPointer().isRecenterGlidingForTesting() = false;
    editConfig([](RadialConfig& config) { config.hoverHaptics = false; });
    ring->ringCues().hoverCue("hub", "hover", true);
    EXPECT_EQ(logged("[SOUND] hover click from ").size(), 1u) << "no click while gliding";
    EXPECT_EQ(ticks(), 0u);
    editConfig([](RadialConfig& config) { config.hoverHaptics = true; });

    ring->stateForTesting().panel = std::make_shared<RadialMenuPanel>(kPanel.width());
    ring->panel()->setFrame(kPanel, false);
    const Point hub = *ring->ringGeometry().pillScreenPoint(2);
    const auto at = [&](Point p) { ring->ringCues().tickBloomHubCue(2, p, 30); };
    at(hub);  // the pointer starts on the hub: no tick
    at(hub + Point(40, 0));
    at(hub + Point(30, 0));
    at(hub);
    at(hub + Point(31, 0));
    ring->ringCues().cueStateForTesting().folderTiltAwaitsHand = true;
    at(hub);
    EXPECT_EQ(ticks(), 1u);
}

}  // namespace
}  // namespace kestramond
