/*
 * Tests the two ways system dialogs run alongside the app's own high windows. A blocking run
 * lowers the windows that would cover the dialog, calls its body and then restores their levels,
 * while a host window attached to the ring carries alerts and save panels as sheets. Both report
 * to systemDialogTapGate, where true pauses the engine and false resumes it. The fixture swaps in
 * a gate that records each call, so a test can compare the exact sequence and catch a missing or
 * repeated resume.
 */
#include "Kestramond/windows/SystemDialog.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "ShellFixture.h"

namespace kestramond {
namespace {

using platform::Rect;
using platform::Window;

std::unique_ptr<Window> window(int level, bool visible) {
    auto w = std::make_unique<Window>(Rect(100, 100, 200, 200), platform::StyleMask::titled,
                                      platform::BackingStore::buffered, false);
    w->setLevel(level);
    if (visible) w->orderFront();
    return w;
}

class SystemDialogTest : public testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The gate captures the fixture and appends to gateCalls, so it may only be called while
        // the test object is alive.
        systemDialogTapGate = [this](bool paused) { gateCalls.push_back(paused); };
    }
    std::vector<bool> gateCalls;
};

// This test verifies which windows are lowered while a dialog runs, and that each gets its
// level back afterwards, with the engine paused just for the run.
TEST_F(SystemDialogTest, HighVisibleWindowsAreLoweredForTheDialog) {
    struct Case {
        const char* name;
        int level;
        bool visible;
        // Level expected while the dialog body runs. 101 and 102 drop to 0 when visible, 100 is
        // the highest level left alone, and a hidden window keeps even 200.
        int during;
    } cases[] = {
        {"visible above 100", 101, true, 0},
        {"visible floating panel", 102, true, 0},
        {"visible at 100", 100, true, 100},
        {"hidden at 200", 200, false, 200},
    };
    std::vector<std::unique_ptr<Window>> windows;
    // Built in case order, so windows[i] and cases[i] belong together in both loops below.
    for (const auto& c : cases) windows.push_back(window(c.level, c.visible));

    int answer = runSystemDialog([&] {
        for (std::size_t i = 0; i < windows.size(); ++i)
            EXPECT_EQ(windows[i]->level(), cases[i].during) << cases[i].name;
        // A single true here means the pause came before the body and the resume waits until the
        // body has returned.
        EXPECT_EQ(gateCalls, std::vector<bool>{true});
        windows[0]->orderOut();  // hidden during the dialog: still restored
        return 7;
    });

    // The body's own result must come back to the caller unchanged.
    EXPECT_EQ(answer, 7);
    for (std::size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(windows[i]->level(), cases[i].level) << cases[i].name;
    EXPECT_EQ(gateCalls, (std::vector<bool>{true, false}));
}

TEST_F(SystemDialogTest, WithoutAGateTheDialogStillRuns) {
    systemDialogTapGate = nullptr;
    auto high = window(150, true);
    // The body returns the level it sees, so 0 shows that 150 was lowered even with no gate to
    // call.
    EXPECT_EQ(runSystemDialog([&] { return high->level(); }), 0);
    EXPECT_EQ(high->level(), 150);
}

// This test verifies where the host hangs its sheets: centred in the ring screen's visible frame,
// a save panel placed for at least 480 points, a tall sheet 8 points below the top.
TEST_F(SystemDialogTest, HostPlacesItsSheetsInTheRingsScreen) {
    desktop().setScreens({{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), 2}});
    auto ring = window(102, true);
    ring->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces);

    RingDialogHost host(*ring);
    EXPECT_EQ(gateCalls, std::vector<bool>{true});
    // The centre of the visible frame is 1440 / 2 = 720 and 875 / 2 = 437.5; the log line shows it
    // as 437.
    EXPECT_TRUE(logged("[DIALOG] host over NSWindow#" + std::to_string(ring->windowNumber()) +
                       " at 720,437"));
    EXPECT_EQ(host.hostWindow().level(), 102);
    EXPECT_EQ(host.hostWindow().collectionBehavior(), platform::CollectionBehavior::canJoinAllSpaces);
    ASSERT_EQ(ring->childWindows().size(), 1u);

    struct Case {
        const char* name;
        double height;
        bool savePanel;
        // Height at which the sheet's top hangs: the centre plus half the sheet. 437.5 + 200 / 2 =
        // 537.5; a 300 point save panel counts as 480, giving 437.5 + 240 = 677.5; 900 would give
        // 887.5 and is capped at 875 - 8 = 867.
        double y;
    } cases[] = {
        {"alert 200 high", 200, false, 537.5},
        {"save panel 300 high", 300, true, 677.5},
        {"save panel 900 high", 900, true, 867},
    };
    for (const auto& c : cases) {
        std::optional<platform::ModalResponse> response;
        if (c.savePanel) {
            platform::SavePanel panel;
            panel.setFrame(Rect(0, 0, 640, c.height), false);
            // Queued before the panel opens, so that an answer is waiting when the run loop turns.
            desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{"/tmp/menu.json"});
            host.savePanel(panel, [&](platform::ModalResponse r) { response = r; });
            // Checked before the loop runs: the host must already be in place when the sheet
            // opens, not only once it is answered.
            EXPECT_EQ(host.hostWindow().frame().origin, platform::Point(720, c.y)) << c.name;
            runUntilIdle();
            EXPECT_EQ(response, platform::ModalResponses::ok) << c.name;
        } else {
            host.place(c.height);
            EXPECT_EQ(host.hostWindow().frame().origin, platform::Point(720, c.y)) << c.name;
        }
    }

    host.end();
    EXPECT_EQ(gateCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ring->childWindows().empty());
    EXPECT_FALSE(host.hostWindow().isVisible());
    EXPECT_TRUE(logged("[DIALOG] host ended"));
}

TEST_F(SystemDialogTest, AlertSheetAnswersThroughTheHost) {
    auto ring = window(102, true);
    RingDialogHost host(*ring);
    platform::Alert alert;
    alert.messageText = "Share this menu?";
    alert.addButton("Save…");
    alert.addButton("Cancel");
    desktop().queueAlertAnswer(platform::ModalResponses::alertSecondButton);
    std::optional<platform::ModalResponse> response;
    host.alert(alert, [&](platform::ModalResponse r) {
        response = r;
        // Ending the host from inside the sheet's own completion handler has to work, as this is
        // where a caller learns that the dialog is over.
        host.end();
    });
    // The answer never arrives within the alert call itself, only on a later turn of the run loop.
    EXPECT_EQ(response, std::nullopt);
    runUntilIdle();
    EXPECT_EQ(response, platform::ModalResponses::alertSecondButton);
    auto shown = journal().effects<platform::sim::AlertShown>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].sheet);
    EXPECT_EQ(gateCalls, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kestramond
