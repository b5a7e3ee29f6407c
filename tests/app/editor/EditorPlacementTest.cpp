// Editor-window placement, the window-change signal, the system panels above everything and the
// application chooser; and the ring's zones that follow them.

#include <gtest/gtest.h>

#include <thread>

#include "Kestramond/editor/ContextUsage.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/windows/AppPicker.h"
#include "Kestramond/windows/EditorPlacement.h"
#include "Kestramond/windows/SystemPanel.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Application.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "tests/app/log/LogCapture.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond::testing {
namespace {

using platform::Rect;
using platform::Size;
using platform::sim::SimScreen;

class EditorPlacementTest : public platform::testing::PlatformFixture {
protected:
    // One screen whose visible frame is `visible`, the pointer in it.
    void oneScreen(Rect frame, Rect visible) {
        desktop().setScreens({SimScreen{frame, visible, 2}});
        desktop().setPointer(visible.center());
    }
};

// This test verifies the frame: centred on the visible frame, kept 8 points inside where it fits;
// a window too wide keeps its right edge 8 points in (the left one 28 out); too tall keeps its top
// 8 points down; no screen at all puts it at the origin with its size.
TEST_F(EditorPlacementTest, FramesAreCentredAndClampedRightAndTopLast) {
    oneScreen({0, 0, 1440, 900}, {0, 25, 1440, 875});
    struct Case {
        const char* name;
        Size size;
        Rect frame;
    };
    const Case cases[] = {
        {"fits", {600, 400}, {420, 262.5, 600, 400}},
        {"20 points wider than the visible frame", {1460, 400}, {-28, 262.5, 1460, 400}},
        {"taller than the visible frame", {600, 900}, {420, -8, 600, 900}},
        {"just fits less 16 points", {1424, 859}, {8, 33, 1424, 859}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorPlacement::frame(c.size, 12, false), c.frame);
    }
    desktop().setScreens({});
    EXPECT_EQ(EditorPlacement::frame({600, 400}), (Rect{0, 0, 600, 400}));
}

// This test verifies the signal: nothing without a callback; on the main thread the callback runs
// now and once more on the next turn; from another thread once, on the main queue.
TEST_F(EditorPlacementTest, WindowsChangedRunsNowAndNextTurnOnTheMainThread) {
    EditorPlacement::windowsChanged();
    runUntilIdle();
    int calls = 0;
    EditorPlacement::onWindowsChanged = [&] { ++calls; };
    EXPECT_EQ(calls, 0) << "a report made before the callback was set reaches nobody later";

    EditorPlacement::windowsChanged();
    EXPECT_EQ(calls, 1);
    runUntilIdle();
    EXPECT_EQ(calls, 2);

    calls = 0;
    std::thread([] { EditorPlacement::windowsChanged(); }).join();
    EXPECT_EQ(calls, 0);
    runUntilIdle();
    EXPECT_EQ(calls, 1);
}

class SystemPanelTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        EditorPlacement::onWindowsChanged = [this] { ++changes; };
        log.emplace();
    }
    void TearDown() override {
        log.reset();
        PlatformFixture::TearDown();
    }
    int changes = 0;
    std::optional<LogCapture> log;
};

// This test verifies a presentation: level 106, centred by the window system, key, the program
// active, one window change; its moves report, and when it leaves the screen the zones line says
// why; a second panel's presentation drops the first one's observers.
TEST_F(SystemPanelTest, PresentRaisesCentresAndFollowsThePanel) {
    platform::SavePanel first;
    SystemPanel::present(first);
    EXPECT_EQ(first.level(), 106);
    const Rect visible = platform::Screen::main()->visibleFrame;
    EXPECT_EQ(first.frame().center(), visible.center());
    EXPECT_TRUE(first.isKeyWindow());
    EXPECT_EQ(journal().effects<platform::sim::OwnAppActivated>().size(), 1u);
    EXPECT_EQ(SystemPanel::panel(), &first);
    runUntilIdle();
    EXPECT_EQ(changes, 2);

    changes = 0;
    first.setFrameOrigin({10, 10});
    runUntilIdle();
    EXPECT_EQ(changes, 2) << "the move, reported on the main thread (now and next turn)";
    EXPECT_TRUE(log->messages().empty());

    first.orderOut();
    runUntilIdle();
    EXPECT_EQ(log->messages(),
              std::vector<std::string>{"[ZONES] system panel left the screen "
                                       "(NSWindowDidChangeOcclusionStateNotification) — its zone "
                                       "is gone"});

    {
        platform::OpenPanel second;
        SystemPanel::present(second);
        EXPECT_EQ(SystemPanel::panel(), &second);
        runUntilIdle();
        changes = 0;
        first.makeKeyAndOrderFront();
        first.setFrameOrigin({40, 40});
        runUntilIdle();
        EXPECT_EQ(changes, 0) << "the first panel's observers are gone";
    }
    EXPECT_EQ(SystemPanel::panel(), nullptr) << "released: no panel";
}

class AppPickerTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        desktop().installedApps["com.example.notes"] = {
            0, "com.example.notes", "Notes", "/Applications/Notes.app",
            "/Applications/Notes.app/Contents/MacOS/Notes"};
    }
    std::vector<std::pair<std::string, std::string>> picks;
    void present() {
        AppPicker::present("Choose an Application",
                           [this](const std::string& id, const std::string& name) {
                               picks.emplace_back(id, name);
                           });
    }
};

// This test verifies the chooser: an open panel for applications in /Applications above every
// window, not modal; a chosen app gives its identifier and name on the main queue; a cancel, or a
// chosen file that is no application, reports nothing.
TEST_F(AppPickerTest, AChosenAppGivesItsIdentifierAndName) {
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{"/Applications/Notes.app"});
    present();
    EXPECT_TRUE(journal().effects<platform::sim::FilePanelSetUp>().empty()) << "not modal";
    ASSERT_NE(SystemPanel::panel(), nullptr);
    EXPECT_TRUE(SystemPanel::panel()->isVisible());
    runUntilIdle();
    EXPECT_EQ(picks,
              (std::vector<std::pair<std::string, std::string>>{{"com.example.notes", "Notes"}}));
    EXPECT_EQ(journal().effects<platform::sim::FilePanelSetUp>(),
              (std::vector<platform::sim::FilePanelSetUp>{{true,
                                                           "Choose an Application",
                                                           {"com.apple.application"},
                                                           false,
                                                           false,
                                                           "/Applications",
                                                           106}}));
    EXPECT_EQ(SystemPanel::panel(), nullptr) << "the panel is released after its answer";

    present();  // cancelled
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{"/Users/robin/notes.txt"});
    present();
    runUntilIdle();
    EXPECT_EQ(picks.size(), 1u);
}

class EditorZonesTest : public SessionFixture {};

// This test verifies the ring's zones: with the ring open, a floating panel shown, moved or hidden
// and an open system panel become the frames the trigger engine lets pointer events through.
TEST_F(EditorZonesTest, VisiblePanelsAndTheSystemPanelAreTheZones) {
    launch();
    openMain();
    // Panels the program already shows (the feedback chip) are zones too.
    const std::vector<Rect> shown = ZonePanel::visibleFrames();
    auto with = [&shown](std::vector<Rect> more) {
        std::vector<Rect> all = shown;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    ZonePanel editor(Rect(100, 100, 400, 300), platform::StyleMask::titled,
                     platform::BackingStore::buffered, false);
    editor.orderFront();
    EXPECT_EQ(engine().editorFrames(), with({Rect(100, 100, 400, 300)}));
    editor.setFrame(Rect(120, 100, 400, 300), true);
    runUntilIdle();
    EXPECT_EQ(engine().editorFrames(), with({Rect(120, 100, 400, 300)}));

    platform::SavePanel save;
    SystemPanel::present(save);
    runUntilIdle();
    EXPECT_EQ(engine().editorFrames(), with({Rect(120, 100, 400, 300), save.frame()}));

    editor.orderOut();
    save.orderOut();
    runUntilIdle();
    EXPECT_EQ(engine().editorFrames(), shown);
}

}  // namespace
}  // namespace kestramond::testing

namespace kestramond::testing {
namespace {

class ContextUsageTest : public platform::testing::PlatformFixture {};

// This test verifies the context-ring counts: an empty identifier changes nothing, two bumps of
// one app store 2, and a stored dictionary that is not of whole counts starts afresh.
TEST_F(ContextUsageTest, BumpCountsOpensPerApp) {
    auto& defaults = platform::UserDefaults::standard();
    ContextUsage::bump("");
    EXPECT_FALSE(defaults.contains("contextOpenCounts"));
    ContextUsage::bump("com.example.a");
    ContextUsage::bump("com.example.a");
    EXPECT_EQ(defaults.numbers("contextOpenCounts"),
              (platform::UserDefaults::Numbers{{"com.example.a", 2}}));
    defaults.set("contextOpenCounts", platform::UserDefaults::Numbers{{"com.example.a", 1.5}});
    ContextUsage::bump("com.example.b");
    EXPECT_EQ(defaults.numbers("contextOpenCounts"),
              (platform::UserDefaults::Numbers{{"com.example.b", 1}}));
    defaults.set("contextOpenCounts", std::string("not a dictionary"));
    ContextUsage::bump("com.example.b");
    EXPECT_EQ(ContextUsage::count("com.example.b"), 1);
}

}  // namespace
}  // namespace kestramond::testing
