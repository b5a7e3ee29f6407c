/*
 * Runs the pause that a screenshot chord puts on the trigger engine, on a simulated desktop with
 * simulated time. A test puts up what the pause should protect, sends the chord through the
 * delegate's hotkey manager, then advances the clock and posts events until a tick ends the pause.
 * The results are read from the paused flag, PillDispatch::captureQuiet, the window levels, the
 * resume timer, the event monitors and the [CAPTURE] log lines. The protected window, ring or dot
 * has to be there before the chord, because a chord with nothing to protect is ignored.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ConfigEdit.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimEvents.h"
#include "ShellFixture.h"

namespace kestramond {
namespace {

using platform::EventType;
using platform::Rect;
using platform::Window;
using platform::sim::SimEvents;
using Target = SimEvents::Target;
using Levels = std::vector<std::pair<Window*, platform::WindowLevel>>;

constexpr std::uint16_t kEscape = 53;
constexpr const char* kCaptureOwner = "screencaptureui";

class CaptureStandDownTest : public testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        delegate_ = std::make_unique<AppDelegate>();
        delegate_->watchForScreenCapture();
    }
    // The delegate goes first, while the simulation that its timer and monitors run on is still
    // up.
    void TearDown() override {
        delegate_.reset();
        ShellFixture::TearDown();
    }

    // The caller owns the window and must keep the pointer for as long as the window should exist;
    // a discarded result would close it at once. A window that isn't ordered front stays hidden,
    // and the pause leaves it alone.
    std::unique_ptr<Window> window(int level, bool visible, std::string identifier = {}) {
        auto w = std::make_unique<Window>(Rect(100, 100, 300, 200), platform::StyleMask::titled,
                                          platform::BackingStore::buffered, false);
        w->setLevel(level);
        w->setIdentifier(std::move(identifier));
        if (visible) w->orderFront();
        return w;
    }
    // What the trigger engine does on a screenshot chord.
    void chord(bool instant) { delegate_->hotkeyManager().onScreenshotChord(instant); }
    bool standingDown() { return delegate_->hotkeyManager().paused.load(); }
    // Layer 1500 is far above 99, the highest layer that doesn't count as the capture interface.
    void showCaptureWindow(int number = 7001) {
        desktop().foreignWindows.push_back(
            {number, 610, kCaptureOwner, 1500, Rect(0, 0, 1512, 982), 1});
    }
    // Also clears what an earlier case left on screen, and does nothing when there is no such
    // window.
    void hideCaptureWindows() {
        std::erase_if(desktop().foreignWindows,
                      [](const auto& w) { return w.ownerName == kCaptureOwner; });
    }
    std::vector<std::string> captureLines() {
        std::vector<std::string> found;
        for (auto& line : logLines())
            if (line.starts_with("[CAPTURE]")) found.push_back(line);
        return found;
    }
    // Returns an empty string when nothing was logged, so a comparison fails cleanly instead of
    // reading past an empty list.
    std::string lastCaptureLine() {
        auto lines = captureLines();
        return lines.empty() ? std::string() : lines.back();
    }

    // Held by pointer so that a test can destroy the delegate in the middle of a capture.
    std::unique_ptr<AppDelegate> delegate_;
};

// This test verifies when a stand-down ends and why, from the events of the capture: its windows,
// clicks and keys (to other apps or to this one), and the ring opening.
TEST_F(CaptureStandDownTest, ResumeComesAtTheFirstTickThatMayEndIt) {
    enum class Act {
        showCapture,
        hideCapture,
        pressElsewhere,
        releaseElsewhere,
        escape,
        clickHere,
        openRing
    };
    struct Step {
        double at;  // seconds after the chord: odd eighths, so never on a tick
        Act act;
    };
    // Ticks come every quarter second, and an end signal counts only once more than 1.5 s have
    // passed. Windows gone at 0.625 s therefore resume at 1.75 s, as the tick at 1.5 s is still
    // too early, while windows gone at 2.875 s resume at the next tick, 3.0 s. Opening the ring
    // skips that wait: opened at 0.625 s, it ends the pause at 0.75 s.
    struct Case {
        const char* name;
        bool instant;
        bool ringOpen;
        std::vector<Step> steps;
        // A ceiling also has to be passed, not just reached: 2 s ends at the 2.25 s tick and 25 s
        // at 25.25 s.
        double resumeAt;
        const char* reason;
        // The capture windows noticed in the first second, against those still on screen at the
        // resume. Windows shown at 1.125 s give watched 0 and onScreen 1, and they don't hold up
        // the end.
        int watched;
        int onScreen;
    } cases[] = {
        {"capture windows close after the selection",
         false,
         false,
         {{0.125, Act::showCapture}, {2.875, Act::hideCapture}},
         3.0,
         "end-signal",
         1,
         0},
        {"windows gone early: the end waits past 1.5 s",
         false,
         false,
         {{0.125, Act::showCapture}, {0.625, Act::hideCapture}},
         1.75,
         "end-signal",
         1,
         0},
        {"escape while the windows are up waits for them",
         false,
         false,
         {{0.125, Act::showCapture}, {0.375, Act::escape}, {3.875, Act::hideCapture}},
         4.0,
         "end-signal",
         1,
         0},
        {"click and release with no capture windows",
         false,
         false,
         {{0.625, Act::pressElsewhere}, {0.875, Act::releaseElsewhere}},
         1.75,
         "end-signal",
         0,
         0},
        {"a click on this app's own window",
         false,
         false,
         {{0.625, Act::clickHere}},
         1.75,
         "end-signal",
         0,
         0},
        {"a release without a press ends nothing",
         false,
         false,
         {{0.625, Act::releaseElsewhere}},
         25.25,
         "25s ceiling",
         0,
         0},
        {"windows after the first second are not watched",
         false,
         false,
         {{1.125, Act::showCapture}, {1.375, Act::escape}},
         1.75,
         "end-signal",
         0,
         1},
        {"the 3 key with no capture windows", true, false, {}, 2.25, "2s ceiling", 0, 0},
        {"the 3 key while the windows stay",
         true,
         false,
         {{0.125, Act::showCapture}},
         2.25,
         "2s ceiling",
         1,
         1},
        {"nothing ends the capture", false, false, {}, 25.25, "25s ceiling", 0, 0},
        {"the ring opens during the capture",
         false,
         false,
         {{0.625, Act::openRing}},
         0.75,
         "menu-opened",
         0,
         0},
        {"a ring open at the chord never ends it", true, true, {}, 2.25, "2s ceiling", 0, 0},
    };
    // Gives every case something to protect, so that no chord is ignored. It has to outlive the
    // loop.
    auto editor = window(102, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hideCaptureWindows();
        // Set before the chord, since a ring that is already open then must not count as opening
        // during the capture. It also closes the ring left open by the case before.
        delegate_->menuController().setVisible(c.ringOpen);
        chord(c.instant);
        ASSERT_TRUE(standingDown());
        // Zero means still paused; the earliest time the loop can store is 0.125.
        double resumedAt = 0;
        // 320 steps of an eighth are 40 s, well past the longest ceiling, so a pause that never
        // ends fails the check below instead of hanging.
        for (int eighth = 1; eighth <= 320 && resumedAt == 0; ++eighth) {
            // Time moves first, so ticks due at this moment run before the step's act. An act is
            // therefore seen by the next tick at the earliest.
            advance(0.125);
            const double now = eighth * 0.125;
            for (const auto& step : c.steps) {
                // Exact comparison works because multiples of 0.125 have an exact binary form.
                if (step.at != now) continue;
                switch (step.act) {
                    case Act::showCapture:
                        showCaptureWindow();
                        break;
                    case Act::hideCapture:
                        hideCaptureWindows();
                        break;
                    case Act::pressElsewhere:
                        SimEvents::post(EventType::leftMouseDown, Target::otherApplication);
                        break;
                    case Act::releaseElsewhere:
                        SimEvents::post(EventType::leftMouseUp, Target::otherApplication);
                        break;
                    case Act::escape:
                        SimEvents::post(EventType::keyDown, Target::otherApplication, kEscape);
                        break;
                    case Act::clickHere:
                        SimEvents::post(EventType::leftMouseDown, Target::thisApplication);
                        SimEvents::post(EventType::leftMouseUp, Target::thisApplication);
                        break;
                    case Act::openRing:
                        delegate_->menuController().setVisible(true);
                        break;
                }
            }
            if (!standingDown()) resumedAt = now;
        }
        // Stops the whole test on a wrong time, so later cases don't run on a pause left over from
        // this one.
        ASSERT_EQ(resumedAt, c.resumeAt);
        char expected[200];
        // The seconds are cut, not rounded: a resume at 1.75 s is logged as 1s.
        std::snprintf(
            expected, sizeof expected,
            "[CAPTURE] resume (%s) after %ds watched=%d onScreen=%d | pointer=(756,491) display=1",
            c.reason, static_cast<int>(c.resumeAt), c.watched, c.onScreen);
        EXPECT_EQ(lastCaptureLine(), expected);
        EXPECT_FALSE(PillDispatch::captureQuiet);
        EXPECT_FALSE(delegate_->captureResumeTimer.isValid());
        // Monitors left behind would add up from case to case.
        EXPECT_EQ(platform::EventMonitor::count(), 0u);
    }
}

// This test verifies when a chord is ignored and what a stand-down changes and gives back.
TEST_F(CaptureStandDownTest, StandsDownOnlyWhenThereIsSomethingToProtect) {
    // A window has to be visible and above level 101 to count, so 102 does and 101 doesn't. An
    // open ring is enough without any window. The dot pointer counts with the global scope, but
    // not when it is kept to the ring.
    struct Case {
        const char* name;
        int level;  // of one window; 0: none
        bool visible;
        bool ringOpen;
        const char* style;
        const char* scope;
        bool standsDown;
        bool dotStoodDown;
    } cases[] = {
        {"nothing to protect", 0, false, false, "system", "global", false, false},
        {"a window at the pop-up menu level", 101, true, false, "system", "local", false, false},
        {"a hidden high window", 500, false, false, "system", "local", false, false},
        {"a visible high window", 102, true, false, "system", "local", true, false},
        {"the ring open", 0, false, true, "system", "local", true, false},
        {"the roaming pointer dot", 0, false, false, "dot", "global", true, true},
        {"a custom pointer kept to the ring", 0, false, false, "dot", "local", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::editConfig([&](RadialConfig& config) {
            config.cursorStyle = c.style;
            config.cursorScope = c.scope;
        });
        // Belongs to the loop body, so the window is gone before the next case starts.
        auto w = c.level ? window(c.level, c.visible) : nullptr;
        delegate_->menuController().setVisible(c.ringOpen);
        // The roaming dot runs whenever the configuration wants it, as the application has it.
        if (GlobalCursorOverlay::wanted())
            GlobalCursorOverlay::shared().start();
        else
            GlobalCursorOverlay::shared().shutdown();
        // Remembered before the chord, to tell a dot that the chord stopped from one that never
        // ran.
        const bool dotRan = GlobalCursorOverlay::shared().isRunning();
        StandInCalls::clear();
        chord(false);

        EXPECT_EQ(standingDown(), c.standsDown);
        EXPECT_EQ(PillDispatch::captureQuiet, c.standsDown);
        EXPECT_EQ(dotRan && !GlobalCursorOverlay::shared().isRunning(), c.dotStoodDown);
        if (c.dotStoodDown) {
            EXPECT_FALSE(CustomCursor::hidden()) << "the arrow is back for the capture";
        }
        EXPECT_EQ(delegate_->captureResumeTimer.isValid(), c.standsDown);
        // Two event monitors run during a pause, and an ignored chord must install none.
        EXPECT_EQ(platform::EventMonitor::count(), c.standsDown ? 2u : 0u);
        if (!c.standsDown) {
            EXPECT_EQ(lastCaptureLine(),
                      "[CAPTURE] chord ignored — no editor/menu windows to protect");
            continue;
        }
        delegate_->menuController().setVisible(false);
        // With no capture windows up, Escape to another app is the end signal. It is honoured at
        // the first tick after 1.5 s, hence the 1.75 s below.
        SimEvents::post(EventType::keyDown, Target::otherApplication, kEscape);
        advance(1.75);
        EXPECT_FALSE(standingDown());
        EXPECT_FALSE(PillDispatch::captureQuiet);
        // The dot comes back only if this pause stopped it; in the other cases it must stay off.
        EXPECT_EQ(GlobalCursorOverlay::shared().isRunning(), c.dotStoodDown) << "the dot resumed";
        EXPECT_FALSE(delegate_->captureResumeTimer.isValid());
        EXPECT_EQ(platform::EventMonitor::count(), 0u);
    }
}

// This test verifies which windows are lowered, in which order they are kept, and that they get
// their levels back (a window freed meanwhile is skipped).
TEST_F(CaptureStandDownTest, FloatingWindowsAreLoweredAndRestored) {
    auto editor = window(3, true);
    auto panel = window(3, true);  // ordered front after the editor: in front of it
    auto menu = window(102, true);
    auto normal = window(0, true);
    auto hidden = window(25, false);
    // This window and the next are visible and above level 0, yet keep their levels: their
    // identifiers exempt them.
    auto scope = window(1000, true, "FrameScope");
    auto hud = window(25, true, "RecordingHUD");
    auto stale = window(5, true);
    // Reordering puts these two in front of the stale window made after them, with the panel still
    // before the editor.
    editor->orderFront();
    panel->orderFront();

    chord(false);
    // The list runs from back to front: lowest level first and, at equal levels, the window behind
    // first. That is why the editor precedes the panel, and the stale window at 5 precedes the
    // menu at 102 although it was made later.
    EXPECT_EQ(delegate_->savedWindowLevels,
              (Levels{{editor.get(), 3}, {panel.get(), 3}, {stale.get(), 5}, {menu.get(), 102}}));
    for (Window* lowered : {stale.get(), editor.get(), panel.get(), menu.get()})
        EXPECT_EQ(lowered->level(), 0);
    EXPECT_EQ(normal->level(), 0);
    EXPECT_EQ(hidden->level(), 25);
    EXPECT_EQ(scope->level(), 1000);
    EXPECT_EQ(hud->level(), 25);

    // The saved list still holds this raw pointer and doesn't own the window, so the resume may
    // set levels only on windows that still exist.
    stale.reset();
    SimEvents::post(EventType::keyDown, Target::otherApplication, kEscape);
    advance(1.75);
    ASSERT_FALSE(standingDown());
    EXPECT_EQ(editor->level(), 3);
    EXPECT_EQ(panel->level(), 3);
    EXPECT_EQ(menu->level(), 102);
    // Emptied so that the next chord saves the levels afresh.
    EXPECT_TRUE(delegate_->savedWindowLevels.empty());
}

// This test verifies the pointer lines: the first tick always logs, a leap above 80 points logs
// the path too, a short move onto another display logs only the move, and without events the
// pointer reads (0, 0) and ticks skip it.
TEST_F(CaptureStandDownTest, PointerLinesFollowItsLeaps) {
    // The second display starts where the first ends, at x 1512, so 1500 is on display 1 and 1530
    // on display 2.
    desktop().addScreen(platform::sim::Desktop::screen({1512, 0}, {1512, 982}, 2));
    // Logged as hand=(10,21), so coordinates are rounded to the nearest whole number.
    delegate_->hotkeyManager().trustedPointerCG = platform::Point{10.4, 20.6};
    auto editor = window(102, true);
    chord(false);
    advance(0.25);
    // Too short to log, but still remembered: the next line starts from 806, which makes its leap
    // 100 points and not 150.
    desktop().setPointer({806, 491});  // 50 points
    advance(0.25);
    desktop().setPointer({906, 491});  // 100 points
    advance(0.25);
    desktop().setPointer({1500, 491});
    advance(0.25);
    desktop().setPointer({1530, 491});  // 30 points, onto the second display
    advance(0.25);
    // From here the pointer can't be read, so the move to (100, 100) leaves no line, and the
    // resume line shows the origin instead of the last known place.
    desktop().eventCreationFails = true;
    desktop().setPointer({100, 100});
    SimEvents::post(EventType::keyDown, Target::otherApplication, kEscape);
    // Five quarters plus this half make 1.75 s, the first tick that honours the Escape.
    advance(0.5);
    ASSERT_FALSE(standingDown());

    EXPECT_EQ(
        captureLines(),
        (std::vector<std::string>{
            "[CAPTURE] screenshot chord → tap paused | pointer=(756,491) display=1 hand=(10,21)",
            "[CAPTURE] pointer moved (756,491) display 1 → (756,491) display 1, leap 0 pt, 0.25s "
            "into the capture",
            "[CAPTURE] pointer moved (806,491) display 1 → (906,491) display 1, leap 100 pt, 0.75s "
            "into the capture",
            "[CAPTURE] path (no samples)",
            "[CAPTURE] pointer moved (906,491) display 1 → (1500,491) display 1, leap 594 pt, "
            "1.00s into the capture",
            "[CAPTURE] path (no samples)",
            "[CAPTURE] pointer moved (1500,491) display 1 → (1530,491) display 2, leap 30 pt, "
            "1.25s into the capture",
            "[CAPTURE] resume (end-signal) after 1s watched=0 onScreen=0 | pointer=(0,0) display=1",
        }));
}

// The hand reads as a dash because no trusted pointer was set. Even the first tick, which
// otherwise always logs, writes no pointer line.
TEST_F(CaptureStandDownTest, WithoutEventsThePauseLineShowsTheOrigin) {
    desktop().eventCreationFails = true;
    auto editor = window(102, true);
    chord(true);
    // No end signal is posted, so the instant chord's 2 s ceiling ends the pause.
    advance(2.25);
    EXPECT_EQ(
        captureLines(),
        (std::vector<std::string>{
            "[CAPTURE] screenshot chord → tap paused | pointer=(0,0) display=1 hand=-",
            "[CAPTURE] resume (2s ceiling) after 2s watched=0 onScreen=0 | pointer=(0,0) display=1",
        }));
}

// This test verifies which on-screen windows count as the system's capture interface.
TEST_F(CaptureStandDownTest, CaptureWindowsAreTheCaptureOwnersAboveLayer99) {
    // The layer must be above 99, so 100 counts. The owner is matched without regard to case and
    // anywhere in the name: the agent's name shares only screencapture with the others, and
    // Screenshot doesn't match.
    struct Case {
        const char* name;
        const char* owner;
        int layer;
        bool counts;
    } cases[] = {
        {"the capture interface", "screencaptureui", 100, true},
        {"upper-case owner", "ScreenCaptureUI", 1500, true},
        {"owner naming it inside", "com.apple.screencapture.agent", 200, true},
        {"at layer 99", "screencaptureui", 99, false},
        {"another owner", "Screenshot", 1500, false},
    };
    std::set<int> expected;
    int number = 9000;
    for (const auto& c : cases) {
        desktop().foreignWindows.push_back(
            {++number, 611, c.owner, c.layer, Rect(0, 0, 10, 10), 1});
        if (c.counts) expected.insert(number);
    }
    // This app's own window at a high level must not be taken for the capture interface.
    auto own = window(1500, true);
    EXPECT_EQ(AppDelegate::captureOverlayWindowIDs(), expected);
}

TEST_F(CaptureStandDownTest, AStandDownOutlivedByItsDelegateStopsQuietly) {
    auto editor = window(102, true);
    chord(false);
    delegate_.reset();
    // Runs past the 25 s ceiling, so a timer that survived the delegate would have fired and
    // logged a resume.
    advance(30);
    EXPECT_EQ(captureLines().size(), 1u);  // the pause line only
}

}  // namespace
}  // namespace kestramond
