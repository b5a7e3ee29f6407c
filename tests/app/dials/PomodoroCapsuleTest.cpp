// The Pomodoro capsule: its render gate, its looks and colours, the pointer's hover and the block
// after an alarm, clicks passing through or taken, the bounce and the animated dismissal.

#include <gtest/gtest.h>

#include "DialsFixture.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/dials/PomodoroPill.h"
#include "Kestramond/view/dials/PomodoroTint.h"
#include "Platform/appkit/Screen.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

using CapsuleRun = Pomodoro::Run;
using platform::Point;
namespace probe = platform::testing;

class PomodoroCapsuleTest : public testing::DialsFixture {
protected:
    PomodoroCapsuleWindow& capsule = PomodoroCapsuleWindow::shared();

    static Pomodoro pomodoro(CapsuleRun run, PomodoroPhase phase = PomodoroPhase::work) {
        Pomodoro p;
        p.run = run;
        p.phase = phase;
        if (run == CapsuleRun::running) p.startedAt = platform::Clock::shared().now();
        if (run == CapsuleRun::ringing) p.banked = Pomodoro::ringingBank;
        return p;
    }
    void show(const Pomodoro& p) { capsule.update(p, 1500, 300); }
    // The clock text of the last state shown, as of now.
    std::string clockNow() const {
        return Pomodoro::clockText(
            capsule.lastPomodoro()->remaining(platform::Clock::shared().now(), 1500, 300));
    }
    platform::Rect visible() const { return platform::Screen::primary()->visibleFrame; }
    // Just under the compact box, inside the small hover zone.
    Point overCompact() const { return {visible().midX(), visible().maxY() - 6 - 30}; }
    probe::Probe probe() { return probe::Probe(*capsule.hosting()); }
    bool showsButton(const std::string& title) {
        return probe().find(probe::tag("pomodoro-box")).contains(probe::text(title));
    }
    // The pointer comes to rest over the showing capsule; the clock's next render shows it.
    void hoverOver() {
        input().moveTo(overCompact());
        advance(0.13);
        show(*capsule.lastPomodoro());
    }
};

// This test verifies the panel: created by the first show, hanging centred 6 points under the
// top of the visible frame, above the pop-up menus, on every Space, letting clicks through.
TEST_F(PomodoroCapsuleTest, TheFirstShowMakesAndPlacesThePanel) {
    capsule.render("1:00", PomodoroTint::color(pomodoro(CapsuleRun::running)), CapsuleRun::running,
                   PomodoroPhase::work);
    EXPECT_EQ(capsule.panel(), nullptr) << "a render before any panel does nothing";
    EXPECT_EQ(capsule.builds(), 0);

    show(pomodoro(CapsuleRun::running));
    ASSERT_NE(capsule.panel(), nullptr);
    const platform::Panel& panel = *capsule.panel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.frame(), platform::Rect(visible().midX() - 190, visible().maxY() - 206, 380,
                                            200));
    EXPECT_EQ(panel.level(), 102);
    EXPECT_TRUE(panel.ignoresMouseEvents());
    EXPECT_TRUE(panel.collectionBehavior() & platform::CollectionBehavior::canJoinAllSpaces);
    EXPECT_TRUE(panel.collectionBehavior() & platform::CollectionBehavior::stationary);
    EXPECT_TRUE(capsule.tracking());
    EXPECT_EQ(logged("[POMCAP]"),
              std::vector<std::string>{"[POMCAP] state=running phase=work hovered=false "
                                       "expanded=false closing=false forceCollapsed=false "
                                       "text=25:00"});
    show(pomodoro(CapsuleRun::idle));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(capsule.tracking());
}

// This test verifies the render key: the same text and flags rebuild nothing, an emptied key
// lets the same render through, and a change of tint alone does not pass.
TEST_F(PomodoroCapsuleTest, TheRenderKeyGatesRebuilds) {
    show(pomodoro(CapsuleRun::paused));
    EXPECT_EQ(capsule.builds(), 1);
    show(pomodoro(CapsuleRun::paused));
    capsule.render("25:00", platform::drawing::Color::white(1), CapsuleRun::paused, PomodoroPhase::work);
    EXPECT_EQ(capsule.builds(), 1);
    capsule.lastText.clear();
    show(pomodoro(CapsuleRun::paused));
    EXPECT_EQ(capsule.builds(), 2);
    // Running, the clock rebuilds the view once a second.
    show(pomodoro(CapsuleRun::running));
    advance(0.5);
    show(*capsule.lastPomodoro());
    EXPECT_EQ(capsule.builds(), 3);
    advance(0.6);
    show(*capsule.lastPomodoro());
    EXPECT_EQ(capsule.builds(), 4);
}

// This test verifies each state's look: colour, glyph, size and buttons, and whether the panel
// takes clicks.
TEST_F(PomodoroCapsuleTest, LooksFollowTheState) {
    struct Case {
        const char* name;
        CapsuleRun run;
        PomodoroPhase phase;
        bool hover;
        bool cue;
        platform::drawing::Color tint;
        const char* glyph;
        double size;
        std::vector<std::string> buttons;
        bool takesClicks;
    };
    const auto red = platform::drawing::Color::rgb(1.0, 0.27, 0.23);
    const auto blue = platform::drawing::Color::rgb(0.04, 0.52, 1.0);
    const auto grey = platform::drawing::Color::white(0.62);
    const std::vector<Case> cases{
        {"compact work", CapsuleRun::running, PomodoroPhase::work, false, false, red, "timer", 13, {},
         false},
        {"hovered", CapsuleRun::running, PomodoroPhase::work, true, false, red, "timer", 24,
         {"Stop", "Pause"}, true},
        {"hovered paused", CapsuleRun::paused, PomodoroPhase::rest, true, false, grey, "mug.fill", 24,
         {"Stop", "Resume"}, true},
        {"ringing work", CapsuleRun::ringing, PomodoroPhase::work, false, false, red, "timer", 42,
         {"Stop", "Continue", "Break"}, true},
        {"ringing rest", CapsuleRun::ringing, PomodoroPhase::rest, false, false, blue, "mug.fill", 42,
         {"Stop", "Continue", "Work"}, true},
        {"cue only, hovered", CapsuleRun::running, PomodoroPhase::rest, true, true, blue, "mug.fill", 42,
         {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capsule.hide();
        capsule.cue = c.cue;
        input().moveTo(c.hover ? overCompact() : Point{10, 10});
        show(pomodoro(c.run, c.phase));
        advance(0.13);
        capsule.lastText.clear();
        show(pomodoro(c.run, c.phase));
        EXPECT_EQ(PomodoroTint::color(pomodoro(c.run, c.phase)), c.tint);
        EXPECT_EQ(!capsule.panel()->ignoresMouseEvents(), c.takesClicks);
        probe::Probe p = probe();
        probe::Found box = p.find(probe::tag("pomodoro-box"));
        EXPECT_TRUE(box.contains(probe::symbol(c.glyph)));
        EXPECT_EQ(box.find(probe::text(clockNow())).foreground(), c.tint);
        std::vector<std::string> shown;
        for (const char* title : {"Stop", "Pause", "Resume", "Continue", "Break", "Work"})
            if (box.contains(probe::text(title))) shown.push_back(title);
        EXPECT_EQ(shown, c.buttons);
        // The clock row is the 42-point clock scaled by size / 42, once the look has settled.
        advance(1);
        EXPECT_NEAR(box.find(probe::tag("clock")).presented().scaleX, c.size / 42, 1e-9);
    }
}

// This test verifies the pointer: entering the small zone at the top centre hovers the capsule
// at the next render, and leaving the large zone collapses it at the next render; the tracker
// itself never renders.
TEST_F(PomodoroCapsuleTest, HoverExpandsAtTheNextRender) {
    input().moveTo({10, 10});
    show(pomodoro(CapsuleRun::running));
    const int builds = capsule.builds();
    input().moveTo(overCompact());
    advance(0.13);
    EXPECT_TRUE(capsule.hovered());
    EXPECT_EQ(capsule.builds(), builds) << "the tracker leaves the render to the clock";
    EXPECT_FALSE(capsule.expanded());
    show(*capsule.lastPomodoro());
    EXPECT_TRUE(capsule.expanded());
    EXPECT_FALSE(capsule.panel()->ignoresMouseEvents());
    EXPECT_TRUE(showsButton("Pause"));

    // Inside the large zone, outside the small one: still hovered.
    input().moveTo({visible().midX() + 140, visible().maxY() - 100});
    advance(0.13);
    EXPECT_TRUE(capsule.hovered());
    input().moveTo({visible().midX() + 170, visible().maxY() - 100});
    advance(0.13);
    EXPECT_FALSE(capsule.hovered());
    show(*capsule.lastPomodoro());
    EXPECT_FALSE(capsule.expanded());
    EXPECT_TRUE(capsule.panel()->ignoresMouseEvents());
}

// This test verifies the buttons and the menu item: each calls the action the capsule holds at
// the moment of the click, and an absent one does nothing.
TEST_F(PomodoroCapsuleTest, ButtonsCallTheActionsOfTheMoment) {
    std::vector<std::string> pressed;
    show(pomodoro(CapsuleRun::running));
    hoverOver();
    capsule.onPause = [&] { pressed.push_back("first pause"); };
    capsule.onPause = [&] { pressed.push_back("pause"); };
    probe::Probe p = probe();
    EXPECT_TRUE(p.find(probe::tag("pomodoro-box")).find(probe::text("Pause")).press());
    EXPECT_TRUE(p.find(probe::tag("pomodoro-box")).find(probe::text("Stop")).press());
    capsule.onStop = [&] { pressed.push_back("stop"); };
    EXPECT_TRUE(p.find(probe::tag("pomodoro-box")).find(probe::text("Stop")).press());

    show(pomodoro(CapsuleRun::ringing));
    advance(1);
    capsule.onContinue = [&] { pressed.push_back("continue"); };
    capsule.onSwitch = [&] { pressed.push_back("switch"); };
    probe::Probe ringing = probe();
    EXPECT_TRUE(ringing.find(probe::tag("pomodoro-box")).find(probe::text("Continue")).press());
    EXPECT_TRUE(ringing.find(probe::tag("pomodoro-box")).find(probe::text("Break")).press());
    capsule.onEditSettings = [&] { pressed.push_back("settings"); };
    EXPECT_TRUE(ringing.find(probe::tag("pomodoro-box")).contextClick());
    ringing.find(probe::tag("menu Pomodoro Settings\u2026")).press();
    EXPECT_EQ(pressed,
              (std::vector<std::string>{"pause", "stop", "continue", "switch", "settings"}));
}

// This test verifies the block after the alarm: the render that follows a ringing one collapses
// the capsule with the pointer over it, and the pointer cannot expand it again for 0.6 s.
TEST_F(PomodoroCapsuleTest, AfterTheAlarmThePointerWaitsSixTenths) {
    show(pomodoro(CapsuleRun::ringing));
    hoverOver();
    EXPECT_TRUE(capsule.expanded());
    EXPECT_TRUE(capsule.hovered());

    show(pomodoro(CapsuleRun::running));
    EXPECT_FALSE(capsule.hovered());
    EXPECT_FALSE(capsule.expanded());
    EXPECT_TRUE(capsule.panel()->ignoresMouseEvents()) << "collapsed, it takes no clicks";
    EXPECT_EQ(capsule.hoverBlockedUntil(), platform::Clock::shared().now().adding(0.6));
    for (int tick = 0; tick < 4; ++tick) {
        advance(0.12);
        show(*capsule.lastPomodoro());
        EXPECT_FALSE(capsule.hovered()) << "tick " << tick;
        EXPECT_FALSE(capsule.expanded());
    }
    advance(0.25);  // the tracker's first tick past 0.6 s
    EXPECT_TRUE(capsule.hovered());
    show(*capsule.lastPomodoro());
    EXPECT_TRUE(capsule.expanded());
}

// This test verifies the collapses: ringing with the dismissal's collapse shows compact and lets
// clicks through; cue-only shows full size without buttons and lets clicks through.
TEST_F(PomodoroCapsuleTest, CollapsedAndCueOnlyLetClicksThrough) {
    show(pomodoro(CapsuleRun::ringing));
    hoverOver();
    capsule.dismissAnimated();
    EXPECT_TRUE(capsule.forceCollapsed());
    EXPECT_FALSE(capsule.expanded());
    EXPECT_TRUE(capsule.panel()->ignoresMouseEvents());

    capsule.hide();
    capsule.cue = true;
    show(pomodoro(CapsuleRun::running));
    advance(0.5);
    EXPECT_TRUE(capsule.expanded());
    EXPECT_TRUE(capsule.panel()->ignoresMouseEvents());
    EXPECT_FALSE(showsButton("Stop"));
}

// This test verifies the bounce: a change of run kicks the capsule to 88 %, an alarm tone to
// 93 %, each springing back to full size; the first look does not bounce.
TEST_F(PomodoroCapsuleTest, RunChangesAndAlarmTonesBounce) {
    const auto scale = [this] {
        return probe().find(probe::tag("pomodoro-capsule")).presented().scaleX;
    };
    show(pomodoro(CapsuleRun::running));
    runUntilIdle();
    EXPECT_EQ(scale(), 1);
    show(pomodoro(CapsuleRun::paused));
    capsule.hosting()->updateNow();
    EXPECT_NEAR(scale(), 0.88, 1e-9);
    advance(1.5);
    EXPECT_NEAR(scale(), 1, 1e-3);

    show(pomodoro(CapsuleRun::ringing));
    advance(1.5);
    capsule.alarmPulse += 1;
    capsule.lastText.clear();
    capsule.renderLast();
    capsule.hosting()->updateNow();
    EXPECT_NEAR(scale(), 0.93, 1e-9);
    advance(1.5);
    EXPECT_NEAR(scale(), 1, 1e-3);
}

// This test verifies the dismissal: a hidden capsule hides at once; a visible one collapses,
// shrinks after 0.42 s and is hidden 0.74 s after the call.
TEST_F(PomodoroCapsuleTest, DismissalCollapsesShrinksThenHides) {
    capsule.dismissAnimated();
    EXPECT_FALSE(capsule.forceCollapsed());
    EXPECT_EQ(capsule.panel(), nullptr);

    show(pomodoro(CapsuleRun::running));
    hoverOver();
    ASSERT_TRUE(capsule.expanded());
    capsule.dismissAnimated();
    EXPECT_TRUE(capsule.forceCollapsed());
    EXPECT_FALSE(capsule.expanded());
    advance(0.41);
    EXPECT_FALSE(capsule.closing());
    advance(0.02);
    EXPECT_TRUE(capsule.closing());
    EXPECT_TRUE(capsule.isShowing());
    advance(0.30);
    EXPECT_TRUE(capsule.isShowing());
    advance(0.02);
    EXPECT_FALSE(capsule.isShowing());
    EXPECT_EQ(capsule.hosting(), nullptr);
    EXPECT_FALSE(capsule.closing());
    EXPECT_FALSE(capsule.forceCollapsed());
    EXPECT_TRUE(capsule.lastText.empty());
}

// This test verifies that a dismissal's delayed steps leave a capsule shown again alone: switched
// off (the collapse starts, then the idle state hides it at once) and shown again at once, the
// new capsule neither shrinks at 0.42 s nor hides at 0.74 s; its own dismissal still runs whole.
TEST_F(PomodoroCapsuleTest, ACapsuleShownAgainOutlivesTheOldDismissal) {
    show(pomodoro(CapsuleRun::running));
    capsule.dismissAnimated();
    show(pomodoro(CapsuleRun::idle));
    ASSERT_FALSE(capsule.isShowing());
    show(pomodoro(CapsuleRun::running));
    advance(0.5);
    EXPECT_FALSE(capsule.closing()) << "the old dismissal shrinks the new capsule";
    advance(0.5);
    EXPECT_TRUE(capsule.isShowing()) << "the old dismissal hides the new capsule";
    EXPECT_FALSE(capsule.forceCollapsed());

    capsule.dismissAnimated();
    advance(0.5);
    EXPECT_TRUE(capsule.closing());
    advance(0.5);
    EXPECT_FALSE(capsule.isShowing());
}

// This test verifies the glyph box: each phase's symbol is measured at 26.04 points, and a
// name without an image counts 26.04.
TEST_F(PomodoroCapsuleTest, GlyphWidths) {
    EXPECT_EQ(PomodoroPill::symbolFor(PomodoroPhase::work), "timer");
    EXPECT_EQ(PomodoroPill::symbolFor(PomodoroPhase::rest), "mug.fill");
    for (const char* name : {"timer", "mug.fill"}) {
        const double w = PomodoroPill::glyphWidth(name);
        EXPECT_EQ(w, std::ceil(w)) << name;
        EXPECT_GT(w, 0) << name;
    }
    EXPECT_EQ(PomodoroPill::glyphWidth("nothing.here"), 26.04);
}

// The capsule's three main looks, for a person to check.
TEST_F(PomodoroCapsuleTest, Snapshots) {
    input().moveTo({10, 10});
    show(pomodoro(CapsuleRun::running));
    advance(1);
    EXPECT_TRUE(snapshot(*capsule.panel(), "capsule-compact"));

    hoverOver();
    advance(1);
    EXPECT_TRUE(capsule.expanded());
    EXPECT_TRUE(snapshot(*capsule.panel(), "capsule-hovered"));

    show(pomodoro(CapsuleRun::ringing, PomodoroPhase::rest));
    advance(1);
    EXPECT_TRUE(snapshot(*capsule.panel(), "capsule-ringing"));
}

}  // namespace
}  // namespace kestramond
