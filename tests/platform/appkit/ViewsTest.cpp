#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/PointText.h"
#include "Platform/input/Event.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

TEST(PointTextTest, WritesAndReadsBothWays) {
    struct Case {
        const char* name;
        Point point;
        const char* text;
    };
    const Case cases[] = {
        {"whole numbers", {12, 150}, "{12, 150}"},
        {"fractions", {12.5, -3.25}, "{12.5, -3.25}"},
        {"zero", {0, 0}, "{0, 0}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringFromPoint(c.point), c.text) << c.name;
        EXPECT_EQ(pointFromString(c.text), c.point) << c.name;
    }
    struct Bad {
        const char* name;
        const char* text;
    };
    const Bad bad[] = {{"empty", ""},
                       {"words", "not a point"},
                       {"no brace", "12, 150"},
                       {"one number", "{12}"},
                       {"no second", "{12, }"}};
    for (const auto& b : bad) EXPECT_EQ(pointFromString(b.text), Point(0, 0)) << b.name;
    EXPECT_EQ(pointFromString("{ 7 ,8 }"), Point(7, 8)) << "spaces are free";
}

class ViewsTest : public testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        input().setDeliverToThisApplication(true);
    }
    void press(Point at, std::optional<Point> dragTo = {}) {
        desktop().setPointer(at);
        input().mouseDown();
        if (dragTo) {
            desktop().setPointer(*dragTo);
            Event drag;
            drag.type = EventType::leftMouseDragged;
            input().send(drag);
        }
        input().mouseUp();
    }
};

TEST_F(ViewsTest, ClicksReachTheViewUnderThePointerAndABackgroundDragMovesTheWindow) {
    Panel panel({100, 100, 200, 100}, StyleMask::nonactivatingPanel, BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 200, 100));
    int backgroundUps = 0;
    content->onMouseUp = [&](Point) { ++backgroundUps; };
    auto button = std::make_shared<Button>("Go", Rect(10, 10, 80, 28));
    int clicks = 0;
    button->action = [&] { ++clicks; };
    auto label = std::make_shared<Label>("text", Rect(100, 60, 90, 20));
    content->addSubview(button);
    content->addSubview(label);
    panel.setContentView(content);
    panel.setMovableByWindowBackground(true);
    panel.orderFrontRegardless();

    press({150, 125});
    EXPECT_EQ(clicks, 1) << "the button at window (50, 25)";
    button->isEnabled = false;
    press({150, 125});
    EXPECT_EQ(clicks, 1) << "a disabled button ignores clicks";

    press({250, 170}, Point{260, 165});
    EXPECT_EQ(panel.frame(), Rect(110, 95, 200, 100)) << "the label lets the window move";
    EXPECT_EQ(backgroundUps, 1) << "the label passes its clicks up to its superview";

    button->isEnabled = true;
    press({120, 120}, Point{140, 120});
    EXPECT_EQ(panel.frame(), Rect(110, 95, 200, 100)) << "a control does not move the window";

    panel.setIgnoresMouseEvents(true);
    press({250, 170});
    EXPECT_EQ(backgroundUps, 1);
}

TEST_F(ViewsTest, ReturnClicksTheKeyWindowsDefaultButtonAndCloseTellsTheDelegate) {
    struct Delegate : WindowDelegate {
        int closes = 0;
        void windowWillClose(Window&) override { ++closes; }
    } delegate;
    Window window({300, 300, 200, 100}, StyleMask::titled | StyleMask::closable,
                  BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 200, 100));
    auto send = std::make_shared<Button>("Send", Rect(100, 10, 90, 28));
    send->keyEquivalent = "\r";
    int sends = 0;
    send->action = [&] { ++sends; };
    content->addSubview(std::make_shared<TextField>(Rect(10, 60, 180, 24)));
    content->addSubview(send);
    window.setContentView(content);
    window.setDelegate(&delegate);
    window.makeKeyAndOrderFront();

    input().keyDown(36);
    EXPECT_EQ(sends, 1);
    send->isEnabled = false;
    input().keyDown(36);
    EXPECT_EQ(sends, 1) << "ignored while disabled";

    window.close();
    EXPECT_EQ(delegate.closes, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ViewsTest, LabelsCutLinesToTheirLimitAndWidth) {
    Label label("one\ntwo\nthree", Rect(0, 0, 1000, 50));
    label.maximumNumberOfLines = 2;
    EXPECT_EQ(label.displayedLines(), (std::vector<std::string>{"one", "two"}));
    label.lineBreakMode = LineBreakMode::truncatingTail;
    label.setStringValue(std::string(400, 'x'));
    label.font = drawing::Font::system(10);
    auto lines = label.displayedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].size(), 400u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "…");
    EXPECT_LE(label.font.measure(lines[0]).width, 1000);
}

TEST_F(ViewsTest, TheSimulatedSystemTellsItsVersionNumbers) {
    EXPECT_EQ(SystemInfo::shared().operatingSystemVersion(), (OperatingSystemVersion{26, 1, 0}));
    desktop().operatingSystemVersionNumbers = {15, 6, 1};
    EXPECT_EQ(SystemInfo::shared().operatingSystemVersion(), (OperatingSystemVersion{15, 6, 1}));
}

}  // namespace
}  // namespace platform
