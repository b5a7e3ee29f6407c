#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/windows/WindowList.h"

namespace platform {
namespace {

class RecordingWindow : public Window {
public:
    RecordingWindow(std::vector<std::string>& log, std::string name)
        : Window(Rect(0, 0, 100, 100), StyleMask::titled, BackingStore::buffered, false),
          log_(log), name_(std::move(name)) {}
    void becomeKey() override { log_.push_back(name_ + " becomes key"); }
    void resignKey() override { log_.push_back(name_ + " resigns key"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

using WindowTest = testing::PlatformFixture;

TEST_F(WindowTest, KeyStatusMovesThroughTheOverriddenMembers) {
    std::vector<std::string> log;
    RecordingWindow a(log, "A"), b(log, "B");
    a.makeKeyAndOrderFront();
    b.makeKeyAndOrderFront();
    a.orderOut();  // not key: nothing
    b.orderOut();
    EXPECT_EQ(log, (std::vector<std::string>{"A becomes key", "A resigns key", "B becomes key",
                                             "B resigns key"}));
    EXPECT_EQ(Application::shared().keyWindow(), nullptr);

    Window borderless(Rect(0, 0, 1, 1), StyleMask::borderless, BackingStore::buffered, false);
    borderless.makeKeyAndOrderFront();
    EXPECT_TRUE(borderless.isVisible());
    EXPECT_FALSE(borderless.isKeyWindow());
}

TEST_F(WindowTest, MovesOfVisibleWindowsAreAnnounced) {
    std::vector<std::pair<std::string, std::int64_t>> notices;
    for (const char* name : {kWindowDidMoveNotification, kWindowDidResizeNotification})
        NotificationCenter::default_().addObserver(name, [&](const Notification& n) {
            notices.emplace_back(n.name, *n.value<std::int64_t>("window"));
        });
    Window w(Rect(0, 0, 100, 100), StyleMask::titled, BackingStore::buffered, false);
    w.setFrame(Rect(10, 10, 100, 100), true);
    EXPECT_TRUE(notices.empty());
    w.orderFront();
    w.setFrame(Rect(20, 10, 120, 100), true);
    EXPECT_EQ(notices, (std::vector<std::pair<std::string, std::int64_t>>{
                           {kWindowDidMoveNotification, w.windowNumber()},
                           {kWindowDidResizeNotification, w.windowNumber()}}));
}

// This test verifies an animated frame: it moves along the curve on the clock, lands exactly on
// its target and then runs its completion; a newer animation takes over from where the frame
// stands, the replaced one completing at once; a window gone takes its animation with it.
TEST_F(WindowTest, AnimatedFramesMoveOnTheClock) {
    Window w(Rect(0, 0, 100, 100), StyleMask::titled, BackingStore::buffered, false);
    int done = 0;
    w.animateFrame(Rect(100, 0, 200, 100), 0.1, CubicBezier{}, [&] { ++done; });
    EXPECT_EQ(w.frame(), Rect(0, 0, 100, 100));
    advance(0.05);
    EXPECT_NEAR(w.frame().minX(), 50, 1.5);
    EXPECT_NEAR(w.frame().width(), 150, 1.5);
    EXPECT_EQ(done, 0);
    advance(0.06);
    EXPECT_EQ(w.frame(), Rect(100, 0, 200, 100));
    EXPECT_EQ(done, 1);
    advance(1);
    EXPECT_EQ(done, 1);

    int first = 0, second = 0;
    w.animateFrame(Rect(0, 0, 200, 100), 0.2, CubicBezier{0, 0, 0.58, 1}, [&] { ++first; });
    advance(0.05);
    const double halfway = w.frame().minX();
    EXPECT_LT(halfway, 100);
    w.animateFrame(Rect(300, 0, 200, 100), 0.1, CubicBezier{}, [&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(w.frame().minX(), halfway);
    advance(0.1);
    EXPECT_EQ(w.frame(), Rect(300, 0, 200, 100));
    EXPECT_EQ(second, 1);

    w.animateFrame(Rect(5, 5, 10, 10), 0, CubicBezier{}, [&] { ++second; });
    EXPECT_EQ(w.frame(), Rect(5, 5, 10, 10));
    EXPECT_EQ(second, 2);

    int never = 0;
    {
        Window gone(Rect(0, 0, 10, 10), StyleMask::titled, BackingStore::buffered, false);
        gone.animateFrame(Rect(50, 0, 10, 10), 0.1, CubicBezier{}, [&] { ++never; });
    }
    advance(0.2);
    EXPECT_EQ(never, 0);
}

TEST_F(WindowTest, ChildrenAndSheets) {
    auto parent = std::make_unique<Window>(Rect(0, 0, 100, 100), StyleMask::titled,
                                           BackingStore::buffered, false);
    Window child(Rect(0, 0, 1, 1), StyleMask::borderless, BackingStore::buffered, false);
    parent->addChildWindow(child, WindowOrderingMode::above);
    parent->addChildWindow(child, WindowOrderingMode::above);
    EXPECT_EQ(parent->childWindows(), std::vector<Window*>{&child});
    EXPECT_EQ(child.parentWindow(), parent.get());

    Window sheet(Rect(0, 0, 10, 10), StyleMask::titled, BackingStore::buffered, false);
    std::optional<ModalResponse> answer;
    parent->beginSheet(sheet, [&](ModalResponse r) { answer = r; });
    EXPECT_EQ(parent->attachedSheet(), &sheet);
    EXPECT_TRUE(sheet.isVisible());
    parent->endSheet(sheet, ModalResponses::ok);
    EXPECT_EQ(answer, ModalResponses::ok);
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    parent->endSheet(sheet, ModalResponses::cancel);  // not attached: nothing
    EXPECT_EQ(answer, ModalResponses::ok);

    parent.reset();
    EXPECT_EQ(child.parentWindow(), nullptr);
}

// This test verifies the simulated user's answers: queued answers in order, and without one an
// alert ends as its last button and a file panel as Cancel.
TEST_F(WindowTest, DialogsTakeTheQueuedAnswers) {
    Alert alert;
    alert.messageText = "Replace it?";
    alert.addButton("Replace");
    alert.addButton("Keep Both");
    alert.addButton("Cancel");
    desktop().queueAlertAnswer(ModalResponses::alertSecondButton);
    EXPECT_EQ(alert.runModal(), ModalResponses::alertSecondButton);
    EXPECT_EQ(alert.runModal(), ModalResponses::alertThirdButton);

    SavePanel save;
    save.nameFieldStringValue = "kestramond-config.json";
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{"/tmp/a.json"});
    EXPECT_EQ(save.runModal(), ModalResponses::ok);
    EXPECT_EQ(save.url(), std::filesystem::path("/tmp/a.json"));
    OpenPanel open;
    EXPECT_EQ(open.runModal(), ModalResponses::cancel);
    EXPECT_TRUE(open.urls().empty());

    auto alerts = journal().effects<sim::AlertShown>();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Replace", "Keep Both", "Cancel"}));
    auto panels = journal().effects<sim::FilePanelShown>();
    EXPECT_EQ(panels, (std::vector<sim::FilePanelShown>{{false, "kestramond-config.json", true},
                                                        {true, "", false}}));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(WindowTest, WindowListHoldsOurVisibleWindowsThenOthers) {
    desktop().foreignWindows.push_back({77, 1001, "TextEdit", 0, Rect(0, 37, 800, 600), 1});
    Window hidden(Rect(0, 0, 50, 50), StyleMask::titled, BackingStore::buffered, false);
    Window older(Rect(10, 900, 100, 50), StyleMask::titled, BackingStore::buffered, false);
    Window newer(Rect(0, 0, 20, 20), StyleMask::titled, BackingStore::buffered, false);
    older.orderFront();
    older.setLevel(102);
    older.setAlphaValue(0.5);
    newer.orderFront();

    auto list = WindowList::onScreen();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].number, newer.windowNumber());
    // 982 points high: a window 900 up, 50 high, starts 32 points below the top.
    EXPECT_EQ(list[1], (WindowInfo{older.windowNumber(), desktop().ownPid(), "Kestramond", 102,
                                   Rect(10, 32, 100, 50), 0.5}));
    EXPECT_EQ(list[2].ownerName, "TextEdit");
}

}  // namespace
}  // namespace platform
