// The open and the close call the pieces they hand work to in their fixed order (a handover
// leaving out the first appearance's), and their developer probe lines and edge pull-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/legend/LegendWindowController.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/session/FlipRamp.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/strips/StripWindowCard.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimCursorControl.h"
#include "Platform/sim/SimThreadSampler.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

using Lane = TriggerStep::Lane;

class SessionSteps : public testing::SessionFixture {
protected:
    void sideWindowsOn() {
        RadialConfig copy = ConfigManager::shared().config();
        copy.showLegend = true;
        copy.showToggles = true;
        ConfigManager::shared().save(std::move(copy));
        runUntilIdle();
    }
    static void probes(const std::string& channels) {
        platform::UserDefaults::standard().set(DebugLog::kProbesKey, channels);
    }
};

struct Step {
    const char* call;
    bool firstAppearanceOnly;  // left out under a handover
};

// The first of `steps` (those a handover keeps, under one) missing from `calls` after its
// predecessor; empty when all are there in order.
std::string firstOutOfOrder(const std::vector<std::string>& calls, const std::vector<Step>& steps,
                            bool handover) {
    std::size_t at = 0;
    for (const Step& step : steps) {
        if (handover && step.firstAppearanceOnly) {
            if (std::find(calls.begin(), calls.end(), step.call) != calls.end())
                return std::string("made under a handover: ") + step.call;
            continue;
        }
        auto found = std::find(calls.begin() + at, calls.end(), step.call);
        if (found == calls.end()) return step.call;
        at = static_cast<std::size_t>(found - calls.begin()) + 1;
    }
    return {};
}

// The open's pieces are now all real; the reminders' count of opens is checked below.
const std::vector<Step> kShowSteps = {};

// This test verifies the order of the open's and the close's calls to the pieces they hand work
// to, a fresh session and a handover.
TEST_F(SessionSteps, OpenAndCloseCallTheirPiecesInOrder) {
    launch();
    sideWindowsOn();
    for (const bool handover : {false, true}) {
        SCOPED_TRACE(handover ? "handover" : "fresh");
        std::vector<std::string> shown;
        const auto opens = [] {
            return platform::UserDefaults::standard().integer("discover.opens").value_or(0);
        };
        const auto sidePanelsUp = [&] {
            return ring().legendWindow().panel() && ring().legendWindow().panel()->isVisible() &&
                   ring().togglesWindow().panel() && ring().togglesWindow().panel()->isVisible();
        };
        if (!handover) {
            StandInCalls::clear();
            const auto before = opens();
            openMain();
            shown = StandInCalls::all();
            EXPECT_EQ(opens(), before + 1) << "the reminders count the open";
            EXPECT_TRUE(sidePanelsUp());
            StandInCalls::clear();
            const int token = ring().developerScopes()->frameScopeOpenToken();
            ring().dismiss(true, "unspecified");
            EXPECT_FALSE(ring().legendWindow().panel()->isVisible());
            EXPECT_FALSE(ring().togglesWindow().panel()->isVisible());
            EXPECT_EQ(ring().developerScopes()->frameScopeOpenToken(), token + 1)
                << "the HUD hears the close";
        } else {
            openMain();
            ring().stateForTesting().handoverInProgress = true;
            StandInCalls::clear();
            ring().dismiss(true, "unspecified");
            EXPECT_TRUE(sidePanelsUp()) << "a handover keeps the side panels up";
            StandInCalls::clear();
            const auto before = opens();
            ring().show();
            shown = StandInCalls::all();
            EXPECT_EQ(opens(), before + 1) << "a handover's show counts too";
            EXPECT_TRUE(sidePanelsUp());
            ring().stateForTesting().handoverInProgress = false;
            ring().dismiss(false, "unspecified");
        }
        EXPECT_EQ(firstOutOfOrder(shown, kShowSteps, handover), "");
        advance(1);
    }
}

// This test verifies the open moves a visible side panel out of the way, unless it is pinned.
TEST_F(SessionSteps, TheOpenMovesTheSidePanelAsideUnlessPinned) {
    launch();
    SidePanelController& side = SidePanelController::shared();
    for (const bool pinned : {false, true}) {
        SCOPED_TRACE(pinned ? "pinned" : "unpinned");
        side.setPinned(pinned);
        side.show();
        advance(1);
        openMain();
        advance(1);
        EXPECT_EQ(side.isShowing(), pinned);
        ring().dismiss(false, "unspecified");
        advance(1);
    }
}

// This test verifies that a click outside the ring on a side panel is the panel's: the ring
// stays open, while a click elsewhere outside it closes it; the panels' frames reach the engine.
TEST_F(SessionSteps, AClickOnASidePanelLeavesTheRingOpen) {
    launch();
    sideWindowsOn();
    // The frame callbacks are installed after the first show's panels: the second open reports.
    openMain();
    ring().dismiss(false, "unspecified");
    advance(1);
    openMain();
    HotkeyManager* engine = ring().hotkeyManager();
    ASSERT_NE(engine, nullptr);
    const platform::Rect chip = ring().legendWindow().panel()->frame();
    EXPECT_EQ(engine->surfaces().legendFrame, chip);
    EXPECT_EQ(engine->surfaces().togglesFrame, ring().togglesWindow().panel()->frame());
    engine->onOutsideMouseDown(chip.center());
    runUntilIdle();
    EXPECT_TRUE(ring().isVisible());
    engine->onOutsideMouseDown({chip.maxX() + 300, chip.minY() - 200});
    advance(1);
    EXPECT_FALSE(ring().isVisible());
    EXPECT_EQ(engine->surfaces().legendFrame, platform::Rect{});
}

// This test verifies that the open and the close cut a running layer flight (the ring rests, the
// ghost hides), and the open asks for a fresh copy of the ring into the ghost.
TEST_F(SessionSteps, OpenAndCloseCutALayerFlight) {
    launch();
    openMain();
    for (const bool closing : {true, false}) {
        SCOPED_TRACE(closing ? "close" : "open");
        ring().ringFolders().layerChangeForTesting().flipRamp = FlipRamp{};
        ring().stateForTesting().model->flipScale = 0.5;
        ring().ringFolders().ghostHostView()->setAlphaValue(1);
        ring().ringFolders().layerGhostForTesting().ready = true;
        if (closing)
            ring().dismiss(false, "unspecified");
        else
            ring().show();
        EXPECT_FALSE(ring().ringFolders().layerChange().flipRamp);
        EXPECT_DOUBLE_EQ(ring().model()->flipScale.peek(), 1);
        EXPECT_EQ(ring().ringFolders().ghostHostView()->alphaValue(), 0);
        EXPECT_FALSE(ring().ringFolders().layerGhost().ready);
        EXPECT_EQ(linesWith("[LAYER] switch cut after 0 frames").size(), closing ? 1u : 2u);
        const bool asked = ring().ringFolders().layerGhost().syncWork &&
                           !ring().ringFolders().layerGhost().syncWork->isCancelled();
        EXPECT_EQ(asked, !closing);
    }
}

// This test verifies the close cue of a ring closed without a commit: the navigate pulse on the
// trackpad; a handover's close gives none.
TEST_F(SessionSteps, ADismissedRingFeelsTheNavigatePulse) {
    launch();
    openMain();
    runUntilIdle();
    journal().clear();
    ring().dismiss(true, "unspecified");
    runUntilIdle();
    EXPECT_EQ(journal().effects<platform::sim::HapticActuated>(),
              (std::vector<platform::sim::HapticActuated>{{1, 3, 0, 0, 0}}));
    advance(1);
    openMain();
    ring().stateForTesting().handoverInProgress = true;
    runUntilIdle();
    journal().clear();
    ring().dismiss(true, "unspecified");
    ring().stateForTesting().handoverInProgress = false;
    runUntilIdle();
    EXPECT_TRUE(journal().effects<platform::sim::HapticActuated>().empty());
}

// This test verifies the trail store hears a fresh session open and close, and nothing of a
// handover.
TEST_F(SessionSteps, TheTrailStoreFollowsFreshSessionsOnly) {
    launch();
    openMain();
    EXPECT_TRUE(ring().ringPointer().trailStore().menuVisible);
    EXPECT_EQ(ring().ringPointer().trailStore().closeStamp, std::nullopt);
    EXPECT_TRUE(ring().ringPointer().trailStore().windowShown());
    ring().stateForTesting().handoverInProgress = true;
    ring().dismiss(true, "unspecified");
    EXPECT_TRUE(ring().ringPointer().trailStore().menuVisible) << "a handover skips the trail";
    ring().show();
    ring().stateForTesting().handoverInProgress = false;
    ring().dismiss(false, "unspecified");
    EXPECT_FALSE(ring().ringPointer().trailStore().menuVisible);
    EXPECT_EQ(ring().ringPointer().trailStore().closeStamp, clock().now().secondsSince1970);
}

// This test verifies that a strip's card gives way to an opening ring: hidden at once, its beat
// stopped.
TEST_F(SessionSteps, AnOpeningRingHidesTheStripCard) {
    launch();
    SliceConfig stripPill;
    stripPill.label = "Doc";
    AppWindowStrips::state().targets[stripPill.id] = WindowPicker::Target::forWindow(
        CensusWindow{1, 77, {true, false, "Doc", 400000}, {100, 100, 800, 500}},
        "com.example.Notes");
    StripWindowCard::Place place;
    place.pillCentre = {500, 60};
    place.capsule = {400, 30, 300, 60};
    place.side = 40;
    place.screen = *platform::Screen::main();
    StripWindowCard::showWindow(stripPill, place);
    ASSERT_EQ(StripWindowCard::card().petalID(), stripPill.id);
    openMain();
    EXPECT_FALSE(StripWindowCard::card().petalID());
    EXPECT_FALSE(StripWindowCard::beat().isRunning());
}

// This test verifies the arrow with the custom pointer style: a fresh open hides it once on every
// display, a handover leaves it hidden, the close gives every hide back.
TEST_F(SessionSteps, TheCustomStyleHidesTheArrowForTheSession) {
    launch();
    RadialConfig styled = ConfigManager::shared().config();
    styled.cursorStyle = "dot";
    ConfigManager::shared().save(styled);
    openMain();
    EXPECT_EQ(cursorControl().hidesInForce(), 1);
    ring().stateForTesting().handoverInProgress = true;
    ring().dismiss(true, "unspecified");
    ring().show();
    ring().stateForTesting().handoverInProgress = false;
    EXPECT_EQ(cursorControl().hidesInForce(), 1);
    ring().dismiss(false, "unspecified");
    EXPECT_EQ(cursorControl().hidesInForce(), 0);
    EXPECT_EQ(cursorControl().unmatchedShows(), 0);
}

// This test verifies the roaming dot rides the ring's pointer with the global scope, steps back
// to the real pointer over an editor window, and is let go at the close; the local scope leaves it.
// Clicks anywhere reach it through the engine.
TEST_F(SessionSteps, TheRoamingDotRidesTheRingsPointerWhenGlobal) {
    launch();
    for (const char* scope : {"local", "global"}) {
        SCOPED_TRACE(scope);
        RadialConfig styled = ConfigManager::shared().config();
        styled.cursorStyle = "dot";
        styled.cursorScope = scope;
        ConfigManager::shared().save(styled);
        openMain();
        frames(4);
        auto& dot = GlobalCursorOverlay::shared();
        if (std::string(scope) == "local") {
            EXPECT_FALSE(dot.truthOverride());
        } else {
            ASSERT_TRUE(dot.truthOverride());
            EXPECT_EQ(*dot.truthOverride(), ring().ringPointer().freshCursorNS());
            engine().setEditorFrames({platform::Rect{-5000, -5000, 10000, 10000}});
            frames(4);
            EXPECT_FALSE(dot.truthOverride());
            engine().setEditorFrames({});
            frames(4);
            EXPECT_TRUE(dot.truthOverride());
        }
        ring().dismiss(false, "unspecified");
        runUntilIdle();
        EXPECT_FALSE(dot.truthOverride());
    }
    // The engine's every click reaches the dot, which shrinks while the button is down.
    ASSERT_TRUE(engine().onAnyClick);
    engine().onAnyClick(true);
    EXPECT_TRUE(GlobalCursorOverlay::shared().state().pressed());
    engine().onAnyClick(false);
    EXPECT_FALSE(GlobalCursorOverlay::shared().state().pressed());
}

// This test verifies the developer stall watch of the first opens of a developer build.
TEST_F(SessionSteps, ADeveloperBuildWatchesTheFirstOpensForStalls) {
    platform::Bundle::main().setDeveloperBuild(true);
    launch();
    ring().stateForTesting().openCount = 0;
    ring().stateForTesting().lastOpenAt.reset();
    const char* const watches[] = {"open #1 (cold) \u2014 watching 600 ms",
                                   "open #2 (warm) \u2014 watching 300 ms"};
    for (const char* watch : watches) {
        const std::size_t from = lineCount();
        openMain();
        EXPECT_TRUE(StallTracer::shared().isRunning());
        const auto lines = linesWith("[STALL-TRACE] ", from);
        ASSERT_EQ(lines.size(), 1u) << watch;
        EXPECT_TRUE(lines[0].starts_with(std::string("[STALL-TRACE] ") + watch)) << lines[0];
        ring().dismiss(false, "unspecified");
        EXPECT_FALSE(StallTracer::shared().isRunning());
    }
    const std::size_t from = lineCount();
    openMain();
    EXPECT_TRUE(linesWith("[STALL-TRACE] ", from).empty()) << "the third open is not watched";
    EXPECT_EQ(threadSampler().workers(), std::vector<std::string>(3, StallTracer::kTracerThread))
        << "one tracer worker per open";
}

struct ProbeRow {
    const char* channels;
    bool torn;
    bool closeProbe;
    bool satClose;
    bool onScreen;
};

class SessionProbes : public SessionSteps, public ::testing::WithParamInterface<ProbeRow> {};

// This test verifies the session's probes: the pointer 0.12 s after the close, a torn pill's
// close and the look at the opened ring 0.3 s after the open, each only under its channel.
TEST_P(SessionProbes, EachProbeWritesOnlyUnderItsChannel) {
    const ProbeRow& row = GetParam();
    probes(row.channels);
    launch();
    StandInCalls::clear();
    const std::size_t opened = lineCount();
    openMain();
    frames(4);
    advance(0.25);
    EXPECT_TRUE(linesWith("[ONSCREEN]", opened).empty());
    advance(0.05);
    EXPECT_EQ(linesWith("[ONSCREEN]", opened).size(), row.onScreen ? 1u : 0u);
    if (row.torn) ring().stateForTesting().model->tornIndex = 1;
    const std::size_t mark = lineCount();
    ring().dismiss(true, "hub-click");
    // With no satellite open the close picture is not taken, and says so under the channel.
    std::vector<std::string> satClose;
    if (std::string(row.channels).find("SATCLOSE") != std::string::npos)
        satClose.push_back(std::string("[SATCLOSE] NOT captured — petals=0 parent=nil torn=") +
                           (row.torn ? "1" : "nil"));
    if (row.satClose)
        satClose.push_back("[SATCLOSE] dismiss: isVisible=false animated=true reason=hub-click");
    EXPECT_EQ(linesWith("[SATCLOSE]", mark), satClose);
    advance(0.11);
    EXPECT_TRUE(linesWith("[CLOSE-PROBE]", mark).empty());
    advance(0.01);
    const platform::Point p = desktop().pointer();
    char line[160];
    std::snprintf(line, sizeof line,
                  "[CLOSE-PROBE] +120ms windowServer=(%.0f,%.0f) nsEvent=(%.0f,%.0f)", p.x, p.y,
                  p.x, p.y);
    EXPECT_EQ(linesWith("[CLOSE-PROBE]", mark),
              row.closeProbe ? std::vector<std::string>{line} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Channels, SessionProbes,
                         ::testing::Values(ProbeRow{"", true, false, false, false},
                                           ProbeRow{"close-probe", false, true, false, false},
                                           ProbeRow{"SATCLOSE", false, false, false, false},
                                           ProbeRow{"SATCLOSE, CLOSE-PROBE, ONSCREEN", true, true,
                                                    true, true}));

// This test verifies the close of a ring left hanging past the edge after a pill fired from it:
// the toast's landing is pulled inside the screen with the panel.
TEST_F(SessionSteps, APillFiredFromAHangingRingLandsOnTheScreen) {
    launch();
    openMain();
    frames(4);
    const platform::Rect visible = platform::Screen::main()->visibleFrame;
    const double room = 0.75 * ConfigManager::shared().config().appearance.pillSize;
    ring().stateForTesting().quickSwipeHang = platform::Uuid::random();
    ring().stateForTesting().model->firedPill = FiredPill{};
    ring().ringFiring().firedThrowLandingForTesting() =
        platform::Point{visible.maxX() + 10, visible.midY()};
    const platform::Point origin = panel().frame().origin;
    const std::size_t mark = lineCount();
    ring().dismiss(true, "unspecified");
    const double dx = visible.maxX() - room - (visible.maxX() + 10);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "[QSEDGE] fired from the hanging ring — toast at (%.0f,%.0f), pulled in by "
                  "(%.0f,0)",
                  visible.maxX() + 10, visible.midY(), dx);
    EXPECT_EQ(linesWith("[QSEDGE] fired", mark), std::vector<std::string>{expected});
    EXPECT_DOUBLE_EQ(panel().frame().minX(), origin.x + dx);
    EXPECT_DOUBLE_EQ(ring().ringFiring().firedThrowLanding()->x, visible.maxX() - room);
    EXPECT_FALSE(ring().quickSwipeHang());
}

// This test verifies the close's hand-over to the Pomodoro capsule on the next turn, and the arm
// hint going down without hiding a refusal still on screen.
TEST_F(SessionSteps, TheCloseHandsOverThePomodoroAndTheArmHint) {
    launch();
    openMain();
    Pomodoro running;
    running.run = Pomodoro::Run::running;
    ring().stateForTesting().model->pomodoro = running;
    FiredToast::showInfo("Hold on", 1.6, false);
    FiredToast::showArmHint("Hold on", false);
    advance(0.2);
    StandInCalls::clear();
    ring().dismiss(false, "unspecified");
    EXPECT_FALSE(FiredToast::armHintUp());
    ASSERT_NE(FiredToast::panel(), nullptr);
    EXPECT_FALSE(FiredToast::panel()->isFading()) << "the live refusal keeps the toast";
    PomodoroCapsuleWindow& capsule = PomodoroCapsuleWindow::shared();
    EXPECT_FALSE(capsule.isShowing());
    runUntilIdle();
    EXPECT_TRUE(capsule.isShowing());
    ASSERT_TRUE(capsule.lastPomodoro());
    EXPECT_EQ(capsule.lastPomodoro()->run, Pomodoro::Run::running);
    EXPECT_FALSE(capsule.cue);

    // Idle by the next turn: the capsule hides; a hint with no refusal up hides the toast.
    openMain();
    FiredToast::showArmHint("Release to trigger", false);
    advance(0.2);
    StandInCalls::clear();
    ring().dismiss(false, "unspecified");
    ring().stateForTesting().model->pomodoro = Pomodoro{};
    runUntilIdle();
    advance(0.25);
    EXPECT_FALSE(FiredToast::panel()->isVisible()) << "no refusal up: the toast fades out";
    EXPECT_FALSE(capsule.isShowing());
}

}  // namespace
}  // namespace kestramond
