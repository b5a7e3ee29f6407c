#include <gtest/gtest.h>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/overlays/PointerCapsule.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using Owner = PointerCapsule::Owner;

class ToastTimeline : public platform::testing::PlatformFixture {
protected:
    const OverlayPanel& toast() { return *FiredToast::panel(); }
    PointerCapsule& capsule() { return PointerCapsule::shared(); }
    bool capsuleUp() { return capsule().panel() && capsule().panel()->isVisible(); }
};

// This test verifies a toast's life: a 0.12 s fade-in, the hold, a 0.45 s fade-out and the panel
// ordered out; a second toast mid-hold swaps at once, fades in again from transparent and its own
// hold applies (the first hold never fires).
TEST_F(ToastTimeline, ToastFadesHoldsAndIsReplaced) {
    FiredToast::showInfo("First", 1, false);
    ASSERT_NE(FiredToast::panel(), nullptr);
    EXPECT_TRUE(toast().isVisible());
    EXPECT_DOUBLE_EQ(toast().alphaValue(), 0);
    EXPECT_EQ(toast().level(), 101);
    EXPECT_TRUE(toast().ignoresMouseEvents());
    EXPECT_FALSE(toast().canBecomeKey());
    advance(0.06);
    EXPECT_GT(toast().alphaValue(), 0.2);
    EXPECT_LT(toast().alphaValue(), 0.8);
    advance(0.1);
    EXPECT_DOUBLE_EQ(toast().alphaValue(), 1);

    advance(0.5);  // 0.66 s into the first hold of 1 s
    FiredToast::showInfo("Second", 2, false);
    EXPECT_DOUBLE_EQ(toast().alphaValue(), 0);
    advance(0.2);
    EXPECT_DOUBLE_EQ(toast().alphaValue(), 1);
    advance(1.5);  // past the first hold's end
    EXPECT_DOUBLE_EQ(toast().alphaValue(), 1);
    advance(0.35);  // the second hold ends at 2 s
    EXPECT_TRUE(toast().isFading());
    EXPECT_TRUE(toast().isVisible());
    advance(0.46);
    EXPECT_FALSE(toast().isVisible());
}

// This test verifies where the toast stands: centred under the top of the visible frame of the
// screen holding the pointer, 8 pt down, on a second screen too.
TEST_F(ToastTimeline, ToastStandsOnTheScreenUnderThePointer) {
    desktop().addScreen(platform::sim::Desktop::screen({1512, 0}, {1920, 1080}, 1));
    struct Case {
        platform::Point pointer;
        int screen;
    };
    for (const Case& c : {Case{{300, 300}, 0}, Case{{2000, 500}, 1}}) {
        desktop().setPointer(c.pointer);
        FiredToast::showInfo("Here", 1.6, false);
        const platform::Rect visible = platform::Screen::screens()[c.screen].visibleFrame;
        const platform::Rect f = toast().frame();
        EXPECT_DOUBLE_EQ(f.midX(), visible.midX()) << c.screen;
        EXPECT_DOUBLE_EQ(f.maxY(), visible.maxY() - 8) << c.screen;
    }
}

// This test verifies the refusal and arm-hint edge list: an arm hint with the text of a live
// refusal changes nothing on screen; hiding the hint leaves the refusal until its own fade-out;
// a hint with no live refusal fades out over 0.2 s when hidden; hiding a hint that is not up
// does nothing; a plain notice ends a live refusal.
TEST_F(ToastTimeline, ArmHintsDeferToALiveRefusal) {
    FiredToast::showInfo("Can't fire here", 1.6, false);
    advance(1);
    FiredToast::showArmHint("Can't fire here", false);
    EXPECT_TRUE(FiredToast::armHintUp());
    EXPECT_DOUBLE_EQ(toast().alphaValue(), 1);
    EXPECT_FALSE(toast().isFading());
    advance(0.2);
    FiredToast::hideArmHint();
    EXPECT_FALSE(FiredToast::armHintUp());
    EXPECT_FALSE(toast().isFading()) << "the refusal stays until its hold ends";
    advance(0.45);  // 1.65 s: the refusal's fade-out began at 1.6 s
    EXPECT_TRUE(toast().isFading());
    advance(0.5);
    EXPECT_FALSE(toast().isVisible());

    // No live refusal: the hint's toast holds 30 s and hiding it fades over 0.2 s.
    FiredToast::showArmHint("Release to trigger", false);
    advance(5);
    EXPECT_DOUBLE_EQ(toast().alphaValue(), 1);
    FiredToast::hideArmHint();
    advance(0.1);
    EXPECT_GT(toast().alphaValue(), 0.3);
    advance(0.11);
    EXPECT_FALSE(toast().isVisible());

    // Not up: nothing happens, even with a toast on screen.
    FiredToast::present(InfoCapsuleView{"Layout saved", std::string("info.circle")}, 4,
                        FiredToast::Placement::notch);
    advance(0.2);
    FiredToast::hideArmHint();
    EXPECT_FALSE(toast().isFading());
    EXPECT_TRUE(toast().isVisible());

    // A plain notice ends a live refusal at once.
    FiredToast::showInfo("Nope", 3, false);
    FiredToast::present(InfoCapsuleView{"Layout saved", std::string("info.circle")}, 4,
                        FiredToast::Placement::notch);
    EXPECT_DOUBLE_EQ(FiredToast::refusalUntil(), 0);
    EXPECT_EQ(FiredToast::capsuleText(), std::nullopt);
}

// This test verifies refusals at the pointer: a toast on screen vanishes at once (no fade) and the
// text flashes beside the pointer for its hold; `hide()` takes the trigger's capsule down and
// leaves the flags.
TEST_F(ToastTimeline, RefusalAtThePointerFlashesTheCapsule) {
    FiredToast::showInfo("On screen", 4, false);
    advance(0.2);
    FiredToast::showInfo("Not here", 1.6, true);
    EXPECT_FALSE(toast().isVisible()) << "dropped at once";
    EXPECT_TRUE(capsuleUp());
    EXPECT_EQ(capsule().owner(), Owner::trigger);
    EXPECT_EQ(capsule().text(), "Not here");
    advance(1.5);
    EXPECT_TRUE(capsuleUp());
    advance(0.2);
    EXPECT_FALSE(capsuleUp()) << "the flash expires on its own";

    FiredToast::showArmHint("Release to open", true);
    EXPECT_TRUE(capsuleUp());
    advance(60);
    EXPECT_TRUE(capsuleUp()) << "an arm hint at the pointer has no time limit";
    FiredToast::hide();
    EXPECT_FALSE(capsuleUp());
    EXPECT_TRUE(FiredToast::armHintUp());
    EXPECT_EQ(FiredToast::capsuleText(), "Release to open");
}

// This test verifies the capsule's ownership rules and the flash generations.
TEST_F(ToastTimeline, CapsuleOwnershipAndFlashes) {
    // A nudge flash, then the trigger's arm hint: the nudge's expiry does nothing.
    capsule().flash("Try a pill", 3.5, Owner::nudge);
    FiredToast::showArmHint("Release to trigger", true);
    EXPECT_EQ(capsule().owner(), Owner::trigger);
    advance(4);
    EXPECT_TRUE(capsuleUp());
    EXPECT_EQ(capsule().text(), "Release to trigger");

    // A nudge over the trigger's capsule: the trigger cannot hide it, nor can `present`.
    capsule().show("Try a pill", Owner::nudge);
    capsule().hide(Owner::trigger);
    FiredToast::present(InfoCapsuleView{"Saved", std::nullopt}, 1, FiredToast::Placement::notch);
    EXPECT_TRUE(capsuleUp());
    EXPECT_EQ(capsule().owner(), Owner::nudge);
    capsule().hide(Owner::nudge);
    EXPECT_FALSE(capsuleUp());
    capsule().hide(Owner::nudge);  // while hidden: nothing
    EXPECT_FALSE(capsuleUp());

    // Two flashes by the same owner: only the second expiry hides, at its own time.
    capsule().flash("one", 1, Owner::nudge);
    advance(0.5);
    capsule().flash("two", 1, Owner::nudge);
    advance(0.6);
    EXPECT_TRUE(capsuleUp());
    EXPECT_EQ(capsule().text(), "two");
    advance(0.5);
    EXPECT_FALSE(capsuleUp());
    EXPECT_FALSE(capsule().isFollowing());
}

// This test verifies the capsule follows the pointer at its offset (16 pt right, centre 28 pt
// below), flipped from the event's top-left origin by the primary screen's height, and stays put
// when no event can be made.
TEST_F(ToastTimeline, CapsuleFollowsThePointer) {
    desktop().setPointer({400, 500});
    capsule().show("Release to trigger", Owner::trigger);
    const auto* panel = capsule().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->level(), 104);
    const auto expectBeside = [&](platform::Point pointer) {
        const platform::Rect f = panel->frame();
        EXPECT_DOUBLE_EQ(f.minX(), pointer.x + 16);
        EXPECT_DOUBLE_EQ(f.midY(), pointer.y - 28);
    };
    expectBeside({400, 500});
    desktop().setPointer({900, 200});
    advance(1.0 / 60 + 0.001);
    expectBeside({900, 200});
    desktop().eventCreationFails = true;
    desktop().setPointer({100, 100});
    advance(0.05);
    expectBeside({900, 200});
}

// This test verifies the prewarm: built and parked out on the next turn with its log line; after
// a toast it only logs that the panel is there.
TEST_F(ToastTimeline, PrewarmParksOnce) {
    std::vector<std::string> lines;
    DebugLog::setOnLine([&lines](const std::string& line) { lines.push_back(line); });
    FiredToast::prewarm();
    ASSERT_NE(FiredToast::panel(), nullptr);
    EXPECT_TRUE(toast().isVisible());
    EXPECT_DOUBLE_EQ(toast().alphaValue(), 0);
    EXPECT_GT(toast().frame().minX(), 1512) << "parked past the screen's right edge";
    runUntilIdle();
    EXPECT_FALSE(toast().isVisible());
    FiredToast::prewarm();
    runUntilIdle();
    DebugLog::setOnLine(nullptr);
    auto has = [&lines](const std::string& want) {
        for (const auto& l : lines)
            if (l.find(want) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("[TOAST] prewarmed (panel + hosting view rendered once, parked out)"));
    EXPECT_TRUE(has("[TOAST] prewarm: already built by an earlier toast"));
}

}  // namespace
}  // namespace kestramond
