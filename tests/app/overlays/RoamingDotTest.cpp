#include <gtest/gtest.h>

#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimCursorControl.h"
#include "PointerFixture.h"

namespace kestramond {
namespace {

using platform::Point;

class RoamingDot : public testing::PointerFixture {
public:
    GlobalCursorOverlay& dot() { return GlobalCursorOverlay::shared(); }
    void startDot() {
        style("dot", "global");
        dot().start();
    }
    // The panel's centre.
    Point centre() const {
        const auto* panel = GlobalCursorOverlay::shared().panel();
        return {panel->frame().midX(), panel->frame().midY()};
    }
    pid_t otherApp() {
        for (const auto& app : desktop().runningApps())
            if (app.pid != desktop().frontApp()->pid) return app.pid;
        return 0;
    }
};

// This test verifies that with the scope "local" (or the style "system") nothing is wanted and
// clicks, keys and app switches do nothing.
TEST_F(RoamingDot, NothingRunsUnlessWantedGlobally) {
    for (auto [styleName, scope] : {std::pair{"dot", "local"}, std::pair{"system", "global"}}) {
        SCOPED_TRACE(std::string(styleName) + " " + scope);
        style(styleName, scope);
        EXPECT_FALSE(GlobalCursorOverlay::wanted());
        dot().noteClick(true);
        dot().noteTyping(false);
        desktop().activate(otherApp());
        advance(0.2);
        EXPECT_FALSE(dot().state().pressed());
        EXPECT_TRUE(messagesContaining("[CURSOR]").empty());
        EXPECT_EQ(dot().panel(), nullptr);
    }
    style("dot", "global");
    EXPECT_TRUE(GlobalCursorOverlay::wanted());
}

// This test verifies a running dot: its click-through panel at the cursor's level centred on
// the pointer and pinned above everything, the arrow hidden, the panel following the hand, the
// hide reinforced four times a second, and a stop and shutdown giving everything back.
TEST_F(RoamingDot, FollowsTheHandAndHidesTheArrow) {
    desktop().setPointer({400, 300});
    startDot();
    const OverlayPanel* panel = dot().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->level(), platform::WindowLevels::cursor);
    EXPECT_TRUE(panel->ignoresMouseEvents());
    EXPECT_FALSE(panel->canBecomeKey());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->frame().size, platform::Size(44, 44));
    EXPECT_EQ(centre(), Point(400, 300));
    EXPECT_TRUE(StationarySpace::cursorPinned().count(panel->windowNumber()));
    EXPECT_TRUE(CustomCursor::hidden());
    EXPECT_EQ(cursorControl().hidesInForce(), 1);
    EXPECT_EQ(messagesContaining("[CURSOR] roaming dot ON"),
              (std::vector<std::string>{"[CURSOR] roaming dot ON (style=dot)"}));

    desktop().setPointer({420, 310});
    advance(1.0 / 120);
    EXPECT_EQ(centre(), Point(420, 310));
    advance(1 - 1.0 / 120);
    EXPECT_EQ(CustomCursor::depth(), 4) << "every 30th of 120 steps a second";

    dot().start();
    EXPECT_EQ(CustomCursor::depth(), 4) << "a second start hides nothing more";
    dot().stop();
    EXPECT_FALSE(dot().isRunning());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(cursorControl().hidesInForce(), 0);
    EXPECT_EQ(cursorControl().unmatchedShows(), 0);
    EXPECT_TRUE(dot().observing()) << "a paused dot keeps its observers";
    dot().shutdown();
    EXPECT_FALSE(dot().observing());
    EXPECT_EQ(dot().panel(), nullptr);
}

// This test verifies the imitated shape: a new system cursor shows within four steps as its
// shape, logged with its metrics; a truth point turns the dot plain and keeps it so; a cursor
// the catalogue lacks is a dot; without the cursor calls the dot stays a dot.
TEST_F(RoamingDot, ImitatesTheSystemCursor) {
    startDot();
    advance(0.1);
    cursorControl().showNamed("iBeam");
    advance(4.0 / 120);
    EXPECT_EQ(dot().state().shape(), PointerShape::textBeam);
    // The first samples read the arrow (the catalogue's build moves the seed too).
    const auto samples = messagesContaining("[CURSOR] sys ");
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.front(), "[CURSOR] sys 34x46@8,8 = arrow → dot");
    EXPECT_EQ(samples.back(), "[CURSOR] sys 18x36@9,18 = iBeam → textBeam");
    cursorControl().showNamed("pointingHand");
    advance(4.0 / 120);
    EXPECT_EQ(dot().state().shape(), PointerShape::hand);

    dot().setTruthPoint(Point{700, 500});
    advance(1.0 / 120);
    EXPECT_EQ(dot().state().shape(), PointerShape::dot);
    EXPECT_EQ(centre(), Point(700, 500));
    cursorControl().showNamed("frameResizeLeft");
    advance(4.0 / 120);
    EXPECT_EQ(dot().state().shape(), PointerShape::dot) << "a menu is open";
    dot().setTruthPoint(std::nullopt);

    cursorControl().showImage({{50, 50}, {2, 2}});
    advance(4.0 / 120);
    EXPECT_EQ(dot().state().shape(), PointerShape::dot) << "unknown";
    EXPECT_EQ(messagesContaining("[CURSOR] sys 100x100@4,4 = unknown → dot").size(), 1u);

    cursorControl().showNamed("iBeam");
    cursorControl().cursorSymbolsMissing = true;
    advance(0.2);
    EXPECT_EQ(dot().state().shape(), PointerShape::dot);
}

// This test verifies typing: a plain key in a text field hides the dot, a key with Command or
// Control, a key outside text or any key under a truth point leaves it; the next movement
// brings it back and logs the old opacity.
TEST_F(RoamingDot, TypingHidesTheDotUntilTheHandMoves) {
    const auto app = platform::AxElement::application(desktop().frontApp()->pid);
    const auto field = ax().add(app, "AXTextField");
    const auto button = ax().add(app, "AXButton");
    startDot();
    const OverlayPanel* panel = dot().panel();

    struct Case {
        const char* name;
        platform::AxElement focus;
        bool cmdOrCtrl, truth, hides;
    };
    const Case cases[] = {
        {"command held", field, true, false, false},
        {"a button", button, false, false, false},
        {"the ring's truth point", field, false, true, false},
        {"a text field", field, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ax().put(app, "AXFocusedUIElement", c.focus);
        if (c.truth) dot().setTruthPoint(Point{10, 10});
        advance(0.5);
        dot().noteTyping(c.cmdOrCtrl);
        EXPECT_EQ(dot().typingHidden(), c.hides);
        EXPECT_EQ(panel->alphaValue(), c.hides ? 0 : 1);
        if (c.truth) dot().setTruthPoint(std::nullopt);
    }
    EXPECT_EQ(messagesContaining("[CURSOR] dot hidden by typing"),
              (std::vector<std::string>{"[CURSOR] dot hidden by typing (AXTextField/-)"}));
    EXPECT_EQ(messagesContaining("key with no text focus"),
              (std::vector<std::string>{"[CURSOR] key with no text focus (AXButton/-) — dot stays"}));
    EXPECT_TRUE(panel->isVisible()) << "hidden by opacity, still ordered in";

    desktop().setPointer({300, 200});
    advance(1.0 / 120);
    EXPECT_FALSE(dot().typingHidden());
    EXPECT_EQ(panel->alphaValue(), 1);
    EXPECT_EQ(messagesContaining("[CURSOR] dot back on movement"),
              (std::vector<std::string>{"[CURSOR] dot back on movement (alpha was 0.00, visible=true)"}));
}

// This test verifies the re-asserts and the press: an app switch re-asserts on the deactivation,
// the activation and 0.15 s later (only the first two logged), a Space change once; a press
// shrinks the dot and lays one more hide.
TEST_F(RoamingDot, ReassertsAfterSwitchesAndPresses) {
    startDot();
    advance(0.01);
    const int depth = CustomCursor::depth();
    desktop().activate(otherApp());
    runUntilIdle();
    EXPECT_EQ(CustomCursor::depth(), depth + 2);
    advance(0.15);
    EXPECT_EQ(CustomCursor::depth(), depth + 3) << "the quiet re-assert 0.15 s later";
    EXPECT_EQ(messagesContaining("[CURSOR] re-arm after"),
              (std::vector<std::string>{"[CURSOR] re-arm after app deactivation",
                                        "[CURSOR] re-arm after app activation"}));
    platform::Workspace::shared().notificationCenter().post(
        platform::kWorkspaceActiveSpaceDidChangeNotification);
    runUntilIdle();
    EXPECT_EQ(messagesContaining("[CURSOR] re-arm after space change").size(), 1u);

    dot().noteClick(true);
    EXPECT_TRUE(dot().state().pressed());
    EXPECT_EQ(messagesContaining("[CURSOR] press → reinforce hide").size(), 1u);
    dot().noteClick(false);
    EXPECT_FALSE(dot().state().pressed());
    dot().shutdown();
    CustomCursor::show(true);
    EXPECT_EQ(cursorControl().hidesInForce(), 0) << "every reinforcement undone";
}

// This test verifies the stand-down for a screen capture (nothing before the dot ever ran) and
// the prewarm: a paused dot's panel composited at almost no opacity and taken out 0.25 s later,
// a running dot left on screen.
TEST_F(RoamingDot, StandsDownAndPrewarms) {
    style("dot", "global");
    dot().standDown();
    EXPECT_TRUE(messagesContaining("[CURSOR]").empty()) << "never started: nothing";

    dot().start();
    dot().standDown();
    EXPECT_FALSE(dot().isRunning());
    EXPECT_FALSE(CustomCursor::hidden());
    EXPECT_EQ(messagesContaining("[CURSOR] stood down for screen capture").size(), 1u);
    dot().standUp();
    EXPECT_TRUE(dot().isRunning());
    EXPECT_EQ(messagesContaining("[CURSOR] resumed after screen capture").size(), 1u);

    dot().prewarmComposite();
    advance(0.3);
    EXPECT_TRUE(dot().panel()->isVisible()) << "a running dot is left alone";
    EXPECT_EQ(dot().panel()->alphaValue(), 1);

    dot().stop();
    dot().prewarmComposite();
    EXPECT_TRUE(dot().panel()->isVisible());
    EXPECT_EQ(dot().panel()->alphaValue(), 0.01);
    advance(0.25);
    EXPECT_FALSE(dot().panel()->isVisible());
    EXPECT_EQ(dot().panel()->alphaValue(), 1);
    EXPECT_EQ(messagesContaining("[OPEN] cursor dot composited ON-SCREEN — back out").size(), 1u);
}

}  // namespace
}  // namespace kestramond
