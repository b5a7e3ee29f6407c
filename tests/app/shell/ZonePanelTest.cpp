/*
 * Tests a panel that tells the editor's placement code whenever what it covers on screen may have
 * changed, and that keeps class-wide records of visible panel frames and of keyboard ownership.
 * Reports arrive through EditorPlacement::onWindowsChanged, which the fixture replaces with a
 * counter. Each report is delivered twice, so tests first drain and zero the counter, then act,
 * then let the loop run and halve the count. The remaining tests cover free frames, Escape, and
 * the key record with its open sheets.
 */
#include "Kestramond/windows/EditorPlacement.h"
#include "Kestramond/windows/ZonePanel.h"
#include "ShellFixture.h"

namespace kestramond {
namespace {

using platform::Rect;

std::unique_ptr<ZonePanel> panel(Rect frame = Rect(100, 100, 300, 200)) {
    return std::make_unique<ZonePanel>(frame, platform::StyleMask::titled,
                                       platform::BackingStore::buffered, false);
}

class ZonePanelTest : public testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        EditorPlacement::onWindowsChanged = [this] { ++deliveries_; };
    }
    // Drains before zeroing: otherwise the second delivery of an earlier report would land in the
    // next count.
    void clearReports() {
        runUntilIdle();
        deliveries_ = 0;
    }
    // A report made on the main thread is delivered now and once more on the next turn.
    std::size_t reports() {
        runUntilIdle();
        // An odd total means a delivery was lost or added, which the integer division below would
        // hide: 3 / 2 still gives 1.
        EXPECT_EQ(deliveries_ % 2, 0u);
        return deliveries_ / 2;
    }
    std::size_t deliveries_ = 0;
};

// Alpha 0.02 itself counts as hidden, so going from 0.01 to 0.02 is no crossing, while 0.02 to
// 0.03 is.
TEST_F(ZonePanelTest, AlphaReportsOnlyWhenCrossingTheThreshold) {
    struct Case {
        const char* name;
        double from, to;
        bool reports;
    } cases[] = {
        {"visible to hidden", 0.5, 0.01, true},
        {"hidden to the threshold", 0.01, 0.02, false},
        {"threshold to visible", 0.02, 0.03, true},
        {"visible to visible", 0.5, 0.3, false},
    };
    auto p = panel();
    for (const auto& c : cases) {
        // The qualified call runs the base setter instead of the panel's own override, so the
        // starting alpha is put in place without using the code under test.
        p->Panel::setAlphaValue(c.from);
        clearReports();
        p->setAlphaValue(c.to);
        EXPECT_EQ(reports(), c.reports ? 1u : 0u) << c.name;
        // The new alpha is stored whether or not it is reported.
        EXPECT_EQ(p->alphaValue(), c.to) << c.name;
    }
}

TEST_F(ZonePanelTest, VisibleFramesHoldVisiblePanelsAboveTheThreshold) {
    auto atThreshold = panel(Rect(0, 0, 10, 10));
    auto justAbove = panel(Rect(20, 0, 10, 10));
    // Never ordered in, so it stays out of the list whatever its alpha.
    auto hidden = panel(Rect(40, 0, 10, 10));
    auto freed = panel(Rect(60, 0, 10, 10));
    atThreshold->orderFront();
    atThreshold->setAlphaValue(0.02);
    justAbove->orderFront();
    justAbove->setAlphaValue(0.021);
    freed->orderFront();
    // Freed while still on screen: the class-wide list must let go of it, or its frame would still
    // be counted.
    freed.reset();
    EXPECT_EQ(ZonePanel::visibleFrames(), std::vector<Rect>{Rect(20, 0, 10, 10)});
}

TEST_F(ZonePanelTest, FramesReportWhenVisibleAndFreeFramesStayPut) {
    auto p = panel();
    clearReports();
    p->setFrame(Rect(10, 10, 300, 200), true);
    EXPECT_EQ(p->frame(), Rect(10, 10, 300, 200));
    EXPECT_EQ(reports(), 0u);  // hidden: no report, not even from the move notice

    p->orderFront();
    // Clears the report made by showing the panel, leaving only those of the move to be counted.
    clearReports();
    p->setFrame(Rect(20, 10, 300, 200), true);
    // One from the frame change itself, one from the move notice on the main queue.
    EXPECT_EQ(reports(), 2u);

    auto screen = platform::Screen::primary();
    ASSERT_TRUE(screen);
    // The bottom edge sits 10 points below the top of the screen, so 90 of its 100 points stick
    // out above. The normal constraint moves such a frame; freeFrame must leave it alone.
    Rect overMenuBar(100, screen->frame.maxY() - 10, 200, 100);
    EXPECT_NE(p->constrainFrameRect(overMenuBar, screen), overMenuBar);
    p->freeFrame = true;
    EXPECT_EQ(p->constrainFrameRect(overMenuBar, screen), overMenuBar);
    Rect offScreen(-150, -50, 200, 100);
    EXPECT_EQ(p->constrainFrameRect(offScreen, screen), offScreen);
}

TEST_F(ZonePanelTest, EachShowOrHideReportsOnce) {
    auto p = panel();
    // The order matters: the steps share one panel that starts hidden and alternate between
    // showing and hiding it, so each one really changes its visibility. The panel is also shown
    // again after close.
    struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"orderFront", [&] { p->orderFront(); }},
        {"orderOut", [&] { p->orderOut(); }},
        {"orderFrontRegardless", [&] { p->orderFrontRegardless(); }},
        {"close", [&] { p->close(); }},
        {"makeKeyAndOrderFront", [&] { p->makeKeyAndOrderFront(); }},
        {"order", [&] { p->order(platform::WindowOrderingMode::out, 0); }},
    };
    for (const auto& step : steps) {
        clearReports();
        step.run();
        EXPECT_EQ(reports(), 1u) << step.name;
    }
}

TEST_F(ZonePanelTest, EscapeRunsTheHandlerOrNothing) {
    auto p = panel();
    p->orderFront();
    // With no handler set, Escape is swallowed and the panel stays up.
    p->cancelOperation();
    EXPECT_TRUE(p->isVisible());
    int escapes = 0;
    p->onEscape = [&] { ++escapes; };
    p->cancelOperation();
    EXPECT_EQ(escapes, 1);
    // The handler alone decides what Escape does; the panel does not close itself afterwards.
    EXPECT_TRUE(p->isVisible());

    // A plain panel closes on Escape; this one never does.
    platform::Panel plain(Rect(0, 0, 10, 10), platform::StyleMask::titled,
                          platform::BackingStore::buffered, false);
    plain.orderFront();
    plain.cancelOperation();
    EXPECT_FALSE(plain.isVisible());
}

TEST_F(ZonePanelTest, KeyRecordFollowsTheLastPanelToBecomeKey) {
    auto a = panel();
    auto b = panel();
    EXPECT_FALSE(ZonePanel::editorKey());
    a->becomeKey();
    b->becomeKey();
    a->resignKey();  // late: B is key by now
    // A's late resign must not clear the record that B has taken over; only the current holder's
    // resign does.
    EXPECT_TRUE(ZonePanel::editorKey());
    b->resignKey();
    EXPECT_FALSE(ZonePanel::editorKey());

    b->wantsKey = false;
    // The panel is asked to become key but does not want to, so the record stays empty.
    b->makeKeyAndOrderFront();
    EXPECT_FALSE(ZonePanel::editorKey());
    a->makeKeyAndOrderFront();
    EXPECT_TRUE(ZonePanel::editorKey());
    a.reset();  // a freed key panel no longer counts
    EXPECT_FALSE(ZonePanel::editorKey());
}

TEST_F(ZonePanelTest, OpenSheetsCountAsKeyboardOwners) {
    auto a = panel();
    auto b = panel();
    platform::Window sheetA(Rect(0, 0, 10, 10), platform::StyleMask::titled,
                            platform::BackingStore::buffered, false);
    platform::Window sheetB(Rect(0, 0, 10, 10), platform::StyleMask::titled,
                            platform::BackingStore::buffered, false);
    std::vector<platform::ModalResponse> answers;
    a->beginSheet(sheetA, [&](platform::ModalResponse r) { answers.push_back(r); });
    // A sheet may be opened without a completion handler; ending it below must cope with that.
    b->beginSheet(sheetB, nullptr);
    a->endSheet(sheetA, platform::ModalResponses::ok);
    // Sheet B is still open on the other panel, so ending one sheet must not clear ownership for
    // all of them.
    EXPECT_TRUE(ZonePanel::editorKey());
    b->endSheet(sheetB, platform::ModalResponses::cancel);
    EXPECT_FALSE(ZonePanel::editorKey());
    EXPECT_EQ(answers, std::vector<platform::ModalResponse>{platform::ModalResponses::ok});
}

}  // namespace
}  // namespace kestramond
