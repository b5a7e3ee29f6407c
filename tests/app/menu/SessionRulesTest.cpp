// The ring session's rules, case by case: the trigger press table, the smart release's
// thresholds, the frame clock's runs and pace, the reveal stages and the close's ways.

#include <gtest/gtest.h>

#include <csignal>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/ArrangeEntryLine.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/DesktopSwipeWatch.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/PaceClock.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

using Lane = TriggerStep::Lane;

class SessionRules : public testing::SessionFixture {
protected:
    void setMode(TriggerMode mode) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.triggerMode = mode;
        ConfigManager::shared().save(std::move(copy));
        runUntilIdle();
    }
};

// This test verifies the eight rows of the press rule as the controller acts on them.
TEST_F(SessionRules, PressTable) {
    enum class Outcome { opens, handsOver, closes, nothing, commitsTether };
    struct Row {
        const char* name;
        bool showing;
        Lane pressed;
        TriggerMode mode;
        bool held;
        bool tether;
        Outcome outcome;
    };
    const Row rows[] = {
        {"hidden opens", false, Lane::main, TriggerMode::toggle, false, false, Outcome::opens},
        {"another lane hands over", true, Lane::window, TriggerMode::hold, true, true,
         Outcome::handsOver},
        {"toggle closes even held", true, Lane::main, TriggerMode::toggle, true, false,
         Outcome::closes},
        {"hold ignores while held", true, Lane::main, TriggerMode::hold, true, false,
         Outcome::nothing},
        {"hold closes once up", true, Lane::main, TriggerMode::hold, false, false, Outcome::closes},
        {"smart ignores while held", true, Lane::main, TriggerMode::smart, true, true,
         Outcome::nothing},
        {"smart commits a parked tether", true, Lane::main, TriggerMode::smart, false, true,
         Outcome::commitsTether},
        {"smart closes otherwise", true, Lane::main, TriggerMode::smart, false, false,
         Outcome::closes},
    };
    launch();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (ring().isVisible()) ring().dismiss(false, "reset");
        advance(0.3);
        setMode(row.mode);
        if (row.showing) openMain();
        ring().stateForTesting().isTriggerActivelyHeld = row.held;
        if (row.tether) ring().ringHand().stickyFlickSelectionForTesting() = 2;
        StandInCalls::clear();
        const std::size_t mark = lineCount();
        ring().triggerDown(row.pressed);
        runUntilIdle();
        switch (row.outcome) {
            case Outcome::opens:
                EXPECT_TRUE(ring().isVisible());
                break;
            case Outcome::handsOver:
                EXPECT_EQ(linesWith("[SWITCH] main → window", mark).size(), 1u);
                EXPECT_TRUE(ring().isVisible());
                EXPECT_EQ(ring().lane(), Lane::window);
                break;
            case Outcome::closes:
                EXPECT_FALSE(ring().isVisible());
                break;
            case Outcome::nothing:
                EXPECT_TRUE(ring().isVisible());
                EXPECT_TRUE(linesWith("[LIFECYCLE] dismiss", mark).empty());
                break;
            case Outcome::commitsTether:
                // A root pill's tether fires it at once.
                EXPECT_EQ(linesWith("[ALT-DOORS] fire '", mark).size(), 1u);
                EXPECT_EQ(linesWith("[SMART] main tap commits parked tether 2", mark).size(), 1u);
                break;
        }
        ring().ringHand().stickyFlickSelectionForTesting().reset();
    }
}

// This test verifies the smart release: travel first and inclusive at 15 points, then a hold
// inclusive at 0.35 s; on the hub's back face any distance commits.
TEST_F(SessionRules, SmartReleaseThresholds) {
    struct Row {
        const char* name;
        double travel;
        double held;
        bool onHub;
        const char* verdict;  // the line's tail
    };
    const Row rows[] = {
        {"15 points commits", 15, 0, false, "→ confirmAndDismiss (cursor-moved)"},
        {"14.9 points after 0.35 s closes", 14.9, 0.35, false,
         "→ dismiss (held still, no movement)"},
        {"14.9 points after 0.34 s stays", 14.9, 0.34, false,
         "→ menu stays open (tap, no movement)"},
        {"the back face commits", 0, 0, true, "→ confirmAndDismiss (on-hub)"},
    };
    launch();
    setMode(TriggerMode::smart);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (ring().isVisible()) ring().dismiss(false, "reset");
        advance(0.3);
        openMain();
        const platform::Point now = ring().ringPointer().freshCursorNS();
        ring().stateForTesting().smartTriggerStartCursor =
            platform::Point{now.x - row.travel, now.y};
        ring().stateForTesting().smartTriggerDownTime = clock().uptime() - row.held;
        ring().stateForTesting().model->isBackState = row.onHub;
        const std::size_t mark = lineCount();
        ring().smartTriggerUp();
        EXPECT_EQ(linesWith(std::string("[SMART] smartTriggerUp ") + row.verdict, mark).size(), 1u);
        EXPECT_FALSE(ring().smartTriggerDownTime());
        ring().stateForTesting().model->isBackState = false;
    }
}

// This test verifies the frame runs: the first step is clamped to 1/120 s, later ones to 0.05 s;
// a run that answers false goes; a second run with the same key replaces the first.
TEST_F(SessionRules, FrameRunsClampAndEnd) {
    launch();
    openMain();
    std::vector<double> steps;
    int replaced = 0;
    ring().ringClock().runOnFrameClock("probe", false, [&](double) {
        ++replaced;
        return true;
    });
    ring().ringClock().runOnFrameClock("probe", false, [&](double dt) {
        steps.push_back(dt);
        return steps.size() < 3;
    });
    clock().setUptime(clock().uptime() + 0.3);
    runUntilIdle();
    clock().setUptime(clock().uptime() + 0.3);
    runUntilIdle();
    advance(1.0 / 120);
    advance(1.0 / 120);
    EXPECT_EQ(replaced, 0);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[0], 1.0 / 120, 1e-9);
    EXPECT_NEAR(steps[1], 0.05, 1e-9);
    EXPECT_TRUE(ring().ringClock().frameRuns().empty());
}

// This test verifies the pace: three late frames cap the ring at 60 for 1 s, after which it comes
// back to full rate (the capped governor keeps being fed); a closed ring turns calm with no
// reasons once its close has played.
TEST_F(SessionRules, PaceCapsUncapsAndCalms) {
    launch();
    openMain();
    frames(4);
    const std::size_t mark = lineCount();
    for (int i = 0; i < 3; ++i) {
        clock().setUptime(clock().uptime() + 0.02);
        runUntilIdle();
    }
    auto capped = linesWith("[PACE] → calm (60)", mark);
    ASSERT_EQ(capped.size(), 1u);
    EXPECT_NE(capped[0].find(" · held at 60 — frames came late (hold 1.0 s)"), std::string::npos)
        << capped[0];
    EXPECT_EQ(ring().ringClock().frameLink()->preferredFrameRateRange(),
              (platform::FrameRateRange{60, 60, 60}));
    advance(1.1);
    EXPECT_EQ(linesWith("[PACE] → fast (120)", mark).size(), 1u);
    EXPECT_EQ(ring().ringClock().frameLink()->preferredFrameRateRange(),
              (platform::FrameRateRange{80, 120, 120}));
    const std::size_t closing = lineCount();
    ring().dismiss(true, "unspecified");
    // The close plays (the emergence runs back to 0) before the panel parks at 0.26 s.
    frames(1);
    EXPECT_TRUE(linesWith("[PACE]", closing).empty());
    frames(29);
    EXPECT_EQ(ring().model()->emergence.bodyT(), 0);
    EXPECT_EQ(linesWith("[PACE]", closing), (std::vector<std::string>{"[PACE] → calm (60)"}));
}

// This test verifies that frames coming late just after a pill was picked up in arrange mode do
// not cap the pace, and that the same frames 0.06 s later do.
TEST_F(SessionRules, LateFramesRightAfterAPickUpDoNotCount) {
    launch();
    openMain();
    frames(4);
    const auto lateFrames = [&] {
        for (int i = 0; i < 3; ++i) {
            clock().setUptime(clock().uptime() + 0.02);
            runUntilIdle();
        }
    };
    const std::size_t mark = lineCount();
    ArrangeEntryLine::pickup.start(clock().mediaTime());
    lateFrames();
    EXPECT_TRUE(linesWith("[PACE]", mark).empty());
    lateFrames();
    EXPECT_EQ(linesWith("[PACE] → calm (60)", mark).size(), 1u);
}

// This test verifies the cold mask's other two releases and both belts.
TEST_F(SessionRules, RevealStages) {
    launch();
    // The hand moves at once: three hover passes release the mask ("HAND").
    std::size_t mark = lineCount();
    openMain();
    frames(1);
    for (int i = 0; i < 3; ++i) ring().ringHand().handlePanelHover({700, 500}, 0, "real");
    frames(2);
    EXPECT_EQ(linesWith("[OPEN] cold mask released after 2 frames (steady=HAND)", mark).size(), 1u);
    EXPECT_EQ(ring().panel()->alphaValue(), 1);
    ring().dismiss(false, "reset");
    advance(1);

    // A warm open whose frame never comes (not even the one asked for right after the show):
    // the belt reveals at 0.05 s.
    mark = lineCount();
    ring().triggerDown(TriggerStep::Lane::main);
    ASSERT_TRUE(ring().isVisible());
    FrameMeter::shared().onNextFrame = nullptr;
    ring().ringClock().frameLink()->invalidate();
    advance(0.05);
    EXPECT_EQ(linesWith("[REVEAL] via=warmBelt origin=(", mark).size(), 1u);
    ring().dismiss(false, "reset");

    // Ten minutes later, cold again; the clock never runs two steady frames in a row, and the
    // 0.35 s belt reveals before the 20-frame cap.
    advance(601);
    // The parked panel's rehearsals would keep the open warm: as if none had run.
    ring().ringWarmth().lastRehearsalAtForTesting().reset();
    mark = lineCount();
    openMain();
    for (int i = 0; i < 11; ++i) {
        clock().setUptime(clock().uptime() + 0.017);
        runUntilIdle();
        clock().setUptime(clock().uptime() + 0.02);
        runUntilIdle();
    }
    EXPECT_EQ(linesWith("[OPEN] cold mask released by belt (revealed one frame after the "
                        "re-pulse) | [REVEAL] origin=(",
                        mark)
                  .size(),
              1u);
    EXPECT_TRUE(linesWith("[OPEN] cold mask released after", mark).empty());
    EXPECT_EQ(ring().panel()->alphaValue(), 1);
}

// This test verifies the close's refusal, a handover's close, a cut, and a show before the park.
TEST_F(SessionRules, DismissWays) {
    warmFireSurfaces = true;  // the library column's pull, which its warm-up installs, is counted
    launch();
    openMain();
    frames(4);
    // The live editor holds the ring.
    std::size_t mark = lineCount();
    ring().editMode().liveEditModeForTesting() = true;
    ring().dismiss(true, "unspecified");
    EXPECT_TRUE(ring().isVisible());
    EXPECT_EQ(linesWith("[LIVEEDIT] dismiss suppressed — editor is open", mark).size(), 1u);
    ring().editMode().liveEditModeForTesting() = false;

    // A handover clears the model's presentation only: monitors stay, no park.
    ring().stateForTesting().handoverInProgress = true;
    ring().dismiss(true, "unspecified");
    ring().stateForTesting().handoverInProgress = false;
    EXPECT_FALSE(ring().isVisible());
    EXPECT_FALSE(ring().model()->isPresented.peek());
    EXPECT_EQ(platform::EventMonitor::count(), 5u) << "the ring's four and the library's pull";
    advance(0.3);
    EXPECT_EQ(ring().panel()->alphaValue(), 1);

    // Shown again before the park: the park does not happen.
    openMain();
    mark = lineCount();
    ring().dismiss(true, "unspecified");
    openMain();
    advance(0.3);
    EXPECT_TRUE(linesWith("[PARK]", mark).empty());
    EXPECT_TRUE(ring().isVisible());

    // A cut parks at once.
    mark = lineCount();
    ring().dismiss(false, "desktop changed");
    EXPECT_EQ(ring().model()->emergeKind.peek(), KestramondModel::EmergeKind::cut);
    EXPECT_EQ(linesWith("[PARK] origin=(", mark).size(), 1u);
    EXPECT_EQ(ring().panel()->alphaValue(), 0);

    // A closed ring's close still lets go of a press left behind, and logs nothing.
    mark = lineCount();
    ring().ringHand().folderPressForTesting() = RingHand::FolderPress{};
    ring().ringHand().dialPressForTesting() = RingHand::FolderPress{};
    HotkeyManager::folderPressActive = true;
    ring().dismiss(true, "unspecified");
    EXPECT_FALSE(ring().ringHand().folderPress());
    EXPECT_FALSE(ring().ringHand().dialPress());
    EXPECT_FALSE(HotkeyManager::folderPressActive);
    EXPECT_TRUE(linesWith("[LIFECYCLE]", mark).empty());
}

// This test verifies the control deck taking the main lane's place at the compass's request: its
// stored ring on its start layer for the session, and the flags ended with the close.
TEST_F(SessionRules, TheControlDeckTakesTheMainLane) {
    launch();
    RadialConfig copy = ConfigManager::shared().config();
    MenuLayers<SliceConfig> deck = copy.menus.at("universal");
    deck.layers.push_back(deck.layers.front());
    deck.layers.back().id = platform::Uuid::random();
    deck.layers.back().name = "Deck two";
    deck.startLayerID = deck.layers.back().id;
    copy.menus["deck"] = deck;
    ConfigManager::shared().save(std::move(copy));
    runUntilIdle();

    ring().stateForTesting().controlDeckPending = true;
    openMain();
    EXPECT_TRUE(ring().stateForTesting().controlDeckSession);
    EXPECT_FALSE(ring().stateForTesting().controlDeckPending);
    EXPECT_EQ(ring().sessionMenu().kind, RingKind::deck);
    EXPECT_EQ(ring().currentLayerID(), deck.startLayerID);
    EXPECT_EQ(ring().model()->layerName.peek(), "Deck two");

    const std::size_t mark = lineCount();
    ring().dismiss(true, "unspecified");
    EXPECT_EQ(linesWith("[DECK]", mark),
              std::vector<std::string>{"[DECK] session ends with the menu"});
    EXPECT_FALSE(ring().stateForTesting().controlDeckSession);

    // Another lane ends a pending deck without showing it.
    advance(1);
    ring().stateForTesting().controlDeckPending = true;
    ring().triggerDown(Lane::window);
    runUntilIdle();
    EXPECT_FALSE(ring().stateForTesting().controlDeckPending);
    EXPECT_NE(ring().sessionMenu().kind, RingKind::deck);
}

// This test verifies the veil's close: inside its arrival it stays whole until the hub goes, the
// safety net hiding it at the latest; later it plays its close in reverse with the ring.
TEST_F(SessionRules, TheVeilClosesWithTheHub) {
    // The veil is held while it takes clicks; every departure lets them through.
    auto held = [this] {
        const auto& panel = ring().backdropWindow().panel;
        return panel && !panel->ignoresMouseEvents();
    };
    launch();
    openMain();
    frames(4);
    std::size_t mark = lineCount();
    ring().dismiss(true, "unspecified");
    // Read before the main queue runs: the goo may let the hub go on its next tick.
    EXPECT_TRUE(held());
    ASSERT_TRUE(ring().model()->onHubGone);
    auto inside =
        linesWith("[VEIL] close inside the arrival: whole until the hub goes (net ", mark);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_NE(inside[0].find(" ms; from "), std::string::npos) << inside[0];
    advance(1);
    EXPECT_FALSE(held());
    EXPECT_EQ(ring().backdropWindow().panel->alphaValue(), 0);

    openMain();
    advance(0.5);
    mark = lineCount();
    ring().dismiss(true, "unspecified");
    // The hub going later does not touch a veil shown again since.
    auto hubGone = ring().model()->onHubGone;
    ASSERT_TRUE(hubGone);
    EXPECT_TRUE(linesWith("[VEIL] close inside", mark).empty());
    EXPECT_EQ(linesWith("[VEIL] close: the arrival reversed over ", mark).size(), 1u);
    EXPECT_FALSE(held());
    advance(1);
    openMain();
    hubGone();
    EXPECT_TRUE(held());
}

// This test verifies the veil of an open ring: at level 101 just below the ring's panel, taking
// clicks, its opacity rising to the strength over 0.32 s; a later dismiss reverses it and parks
// it at alpha 0, still ordered in.
TEST_F(SessionRules, TheVeilRisesBelowTheRing) {
    launch();
    BackdropWindow& veil = ring().backdropWindow();
    ASSERT_TRUE(veil.panel) << "built by the prebuild";
    EXPECT_EQ(veil.panel->alphaValue(), 0);
    const double strength =
        std::clamp(ConfigManager::shared().config().appearance.backdropStrength, 0.1, 1.0);
    const std::size_t mark = lineCount();
    openMain();
    EXPECT_EQ(static_cast<int>(veil.panel->level()), 101);
    EXPECT_FALSE(veil.panel->ignoresMouseEvents());
    const auto ordered = platform::Application::shared().orderedWindows();
    const auto at = [&ordered](const platform::Window* w) {
        return std::find(ordered.begin(), ordered.end(), w) - ordered.begin();
    };
    EXPECT_EQ(at(veil.panel.get()), at(&panel()) + 1) << "directly below the ring";
    advance(0.1);
    EXPECT_GT(veil.panel->alphaValue(), 0);
    EXPECT_LT(veil.panel->alphaValue(), strength);
    advance(0.3);
    EXPECT_NEAR(veil.panel->alphaValue(), strength, 1e-9);
    EXPECT_EQ(linesWith("[VEIL] show: alpha=0.00 carryOver=no", mark).size(), 1u);
    EXPECT_EQ(
        linesWith("[VEIL-STATE] show#" + std::to_string(veil.showGeneration) + " fresh=true", mark)
            .size(),
        1u);

    ring().dismiss(true, "unspecified");
    advance(1);
    EXPECT_EQ(veil.panel->alphaValue(), 0);
    EXPECT_TRUE(veil.panel->isVisible());
    EXPECT_TRUE(veil.panel->ignoresMouseEvents());
}

// This test verifies the state mark: the developer mark hotkey writes what the open ring holds.
TEST_F(SessionRules, TheMarkLineTellsTheRingsState) {
    launch();
    openMain();
    const std::size_t mark = lineCount();
    ASSERT_TRUE(engine().onVoskMark);
    engine().onVoskMark();
    const auto roots = std::to_string(ring().model()->slices.peek().size());
    EXPECT_EQ(linesWith("[MARK] state:", mark),
              std::vector<std::string>{"[MARK] state: arrange=false bloom=nil petals=0 "
                                       "visible=true liveEdit=false roots=" +
                                       roots});
}

// This test verifies the ring following the desktop: only the beginning of a Dock swipe (HID type
// 23, phase 1) cuts the open ring, not during a pill drag; a Space change cuts it once the open
// has settled and is taken for a spurious notice before 0.6 s.
TEST_F(SessionRules, ASwipeOrASpaceChangeCutsTheRing) {
    launch();
    openMain();
    EXPECT_TRUE(DesktopSwipeWatch::installed());
    const auto swipe = [&](std::int64_t hidType, std::int64_t phase) {
        platform::Event event;
        event.type = platform::EventType::dockControl;
        event.setIntegerValue(platform::EventField::hidEventType, hidType);
        event.setIntegerValue(platform::EventField::gesturePhase, phase);
        input().send(event);
        runUntilIdle();
    };
    std::size_t mark = lineCount();
    swipe(23, 2);
    swipe(22, 1);
    EXPECT_TRUE(ring().isVisible());
    EXPECT_TRUE(linesWith("[SPACE]", mark).empty());

    HotkeyManager::editPressPointSet = true;
    swipe(23, 1);
    HotkeyManager::editPressPointSet = false;
    EXPECT_TRUE(ring().isVisible());
    swipe(23, 1);
    EXPECT_FALSE(ring().isVisible());
    EXPECT_EQ(ring().model()->emergeKind.peek(), KestramondModel::EmergeKind::cut);
    EXPECT_EQ(linesWith("[SPACE]", mark),
              (std::vector<std::string>{
                  "[SPACE] macOS began a desktop swipe",
                  "[SPACE] a desktop swipe began during a pill drag — the ring stays",
                  "[SPACE] macOS began a desktop swipe",
                  "[SPACE] the desktop swipe began — the ring closes (a cut)"}));
    EXPECT_EQ(linesWith("[LIFECYCLE] dismiss reason=desktop swipe", mark).size(), 1u);

    advance(1);
    openMain();
    mark = lineCount();
    advance(0.1);
    desktop().changeSpace();
    runUntilIdle();
    EXPECT_TRUE(ring().isVisible());
    advance(0.6);
    desktop().changeSpace();
    runUntilIdle();
    EXPECT_FALSE(ring().isVisible());
    EXPECT_EQ(linesWith("[SPACE]", mark),
              (std::vector<std::string>{
                  "[SPACE] notification 100ms after open — too fast for a completed switch, "
                  "spurious; keeping the ring",
                  "[SPACE] changed 700ms after open — the ring closes (a cut)"}));
}

// This test verifies the keyboard hand-back: an open while Universal Control is in front brings
// the app whose window is in front forward, ends the agent and keeps the ring key; an open with
// another app in front does none of it.
TEST_F(SessionRules, AnOpenUnderUniversalControlHandsTheKeyboardBack) {
    launch();
    const pid_t notes = desktop().launch({0, "com.apple.Notes", "Notes", "", ""}).pid;
    platform::WindowInfo window;
    window.number = 77;
    window.ownerPid = notes;
    window.bounds = {100, 100, 400, 300};
    desktop().foreignWindows = {window};
    const pid_t agent = desktop()
                            .launch({0, "com.apple.universalcontrol", "Universal Control", "",
                                     "/System/Library/CoreServices/UniversalControl"})
                            .pid;
    desktop().activate(agent);
    runUntilIdle();
    journal().clear();

    std::size_t mark = lineCount();
    openMain();
    advance(0.3);
    EXPECT_EQ(journal().effects<platform::sim::ProcessSignalled>(),
              (std::vector<platform::sim::ProcessSignalled>{{agent, SIGKILL}}));
    const auto lines = linesWith("[HANDBACK]", mark);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "[HANDBACK] menu opened while Universal Control held the keyboard → the focus went "
              "to 'Notes' on this desktop, then its agent force-quit: ok");
    EXPECT_EQ(desktop().frontApp()->pid, notes);
    EXPECT_TRUE(ring().panel()->isKeyWindow());
    ring().dismiss(false, "reset");

    // Notes in front: nothing to hand back.
    advance(1);
    mark = lineCount();
    journal().clear();
    openMain();
    advance(0.3);
    EXPECT_TRUE(journal().effects<platform::sim::ProcessSignalled>().empty());
    EXPECT_TRUE(linesWith("[HANDBACK]", mark).empty());
}

// This test verifies the hand-back's care: a menu-bar agent's window in front is no heir (the
// app behind it is), and the agent is ended only while its pid still names it: a pid given to
// another program since, or a signal the system refuses, ends nothing and logs the failure.
TEST_F(SessionRules, TheHandBackEndsOnlyTheAgentItNoted) {
    launch();
    const pid_t notes = desktop().launch({0, "com.apple.Notes", "Notes", "", ""}).pid;
    const pid_t bar = desktop()
                          .launch({0, "com.example.menubar", "Bar", "", "",
                                   platform::ActivationPolicy::accessory})
                          .pid;
    platform::WindowInfo barWindow;
    barWindow.number = 76;
    barWindow.ownerPid = bar;
    barWindow.bounds = {100, 100, 200, 30};
    platform::WindowInfo notesWindow;
    notesWindow.number = 77;
    notesWindow.ownerPid = notes;
    notesWindow.bounds = {100, 100, 400, 300};
    desktop().foreignWindows = {barWindow, notesWindow};
    struct Case {
        const char* name;
        bool reused;
        bool refused;
        std::string outcome;
    };
    const std::vector<Case> cases{
        {"still the agent", false, false, "ok"},
        {"a reused pid", true, false, "failed (3)"},
        {"a refused signal", false, true, "failed (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t agent = desktop()
                                .launch({0, "com.apple.universalcontrol", "Universal Control", "",
                                         "/System/Library/CoreServices/UniversalControl"})
                                .pid;
        if (c.refused) desktop().refuseSignals(agent);
        desktop().activate(agent);
        runUntilIdle();
        journal().clear();
        const std::size_t mark = lineCount();
        // The agent is noted at the open and ended once the heir is in front.
        ring().triggerDown(TriggerStep::Lane::main);
        if (c.reused) desktop().reusePid(agent, "/usr/bin/other");
        runUntilIdle();
        advance(0.3);
        EXPECT_EQ(journal().effects<platform::sim::ProcessSignalled>().size(),
                  c.outcome == "ok" ? 1u : 0u);
        const auto lines = linesWith("[HANDBACK]", mark);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0],
                  "[HANDBACK] menu opened while Universal Control held the keyboard → the focus "
                  "went to 'Notes' on this desktop, then its agent force-quit: " +
                      c.outcome);
        ring().dismiss(false, "reset");
        advance(1);
        desktop().terminate(agent);
        desktop().removeProcess(agent);
    }
}

}  // namespace
}  // namespace kestramond
