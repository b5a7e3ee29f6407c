// The input of the program's borderless windows on a real X server, the user's hands played
// through XTest: presses, drags, releases, the wheel both ways and the pointer's coming and going
// reach the window's views as the simulated desktop delivers them, right and middle clicks its
// local monitors; a window that ignores the mouse gets none of it; while a tap holds keyboard and
// pointer what it lets go over the window still goes in; and a panel editing a text takes the
// keyboard focus from another program's window, is typed into, and gives the focus back.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Window.h"
#include "Platform/input/EventTaps.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/NativeView.h"
#include "Platform/x11/X11PanelInput.h"
#include "Platform/x11/X11Windows.h"
#include "Platform/x11/testing/XPrograms.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

// What a view of a borderless window heard, in order (drags in a row count once).
class PanelInputRecorder final : public ui::NativeView {
public:
    std::vector<std::string> heard;
    bool tracksPointer() const override { return true; }
    void mouseDown(Point) override { heard.push_back("down"); }
    void mouseDragged(Point) override {
        if (heard.empty() || heard.back() != "drag") heard.push_back("drag");
    }
    void mouseUp(Point) override { heard.push_back("up"); }
    bool wheelScrolled(Point, double dx, double dy) override {
        heard.push_back(dy > 0 ? "wheel down" : dy < 0 ? "wheel up" : dx > 0 ? "wheel right" : "wheel left");
        return true;
    }
    void mouseEntered() override { heard.push_back("entered"); }
    void mouseExited() override { heard.push_back("exited"); }
    int count(const std::string& what) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }
};

class PanelInputKeyPanel final : public Panel {
public:
    using Panel::Panel;
    bool canBecomeKey() const override { return true; }
};

std::optional<Event> panelInputPassAll(void*, EventType, const Event& event, void*) {
    return event;
}

class X11PanelInputTest : public X11Fixture {
protected:
    void clickAt(int x, int y, int button = 1) {
        client().moveTo(x, y);
        client().button(button, true);
        client().button(button, false);
    }
    xcb_window_t serverFocus() {
        Reply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(client().raw(), xcb_get_input_focus(client().raw()), nullptr));
        return focus ? focus->focus : xcb_window_t{XCB_NONE};
    }
};

TEST_F(X11PanelInputTest, ABorderlessWindowTakesTheHandAsTheSimulatedDesktopDeliversIt) {
    client().moveTo(20, 20);
    // At (100, 200) of the screen, 300 by 150: on the root from (100, 730).
    Panel panel({100, 200, 300, 150}, StyleMask::nonactivatingPanel, BackingStore::buffered, false);
    auto recorder = std::make_shared<PanelInputRecorder>();
    recorder->setFrame({0, 0, 300, 150});
    panel.setContentView(recorder);
    std::vector<EventType> monitored;
    const auto monitor = EventMonitor::addLocalMonitor(
        eventMaskFor(EventType::rightMouseDown) | eventMaskFor(EventType::rightMouseUp) |
            eventMaskFor(EventType::otherMouseDown) | eventMaskFor(EventType::otherMouseUp),
        [&](const Event& event) -> std::optional<Event> {
            monitored.push_back(event.type);
            return event;
        });
    panel.orderFrontRegardless();
    ASSERT_TRUE(mapped(panel));
    const auto heard = [&](const std::vector<std::string>& tail) {
        return waitUntil(
            [&] {
                const auto& all = recorder->heard;
                return all.size() >= tail.size() &&
                       std::equal(tail.begin(), tail.end(), all.end() - static_cast<std::ptrdiff_t>(tail.size()));
            },
            kDeadline);
    };

    client().moveTo(250, 805);
    EXPECT_TRUE(heard({"entered"})) << "coming in is a move over the window";
    client().button(1, true);
    client().moveTo(262, 810);
    client().moveTo(274, 815);
    client().button(1, false);
    EXPECT_TRUE(heard({"down", "drag", "up"}));
    for (const int button : {5, 4, 7, 6}) {
        client().button(button, true);
        client().button(button, false);
    }
    EXPECT_TRUE(heard({"wheel down", "wheel up", "wheel right", "wheel left"}));
    clickAt(250, 805, 3);
    clickAt(250, 805, 2);
    EXPECT_TRUE(waitUntil([&] { return monitored.size() >= 4; }, kDeadline));
    EXPECT_EQ(monitored, (std::vector<EventType>{EventType::rightMouseDown, EventType::rightMouseUp,
                                                 EventType::otherMouseDown, EventType::otherMouseUp}));
    client().moveTo(20, 20);
    EXPECT_TRUE(heard({"exited"})) << "going out is a move away from it";

    // Ignoring the mouse, the window lets the click through: the one after it, taken again, is
    // the only one heard.
    const int downs = recorder->count("down");
    panel.setIgnoresMouseEvents(true);
    runUntilIdle();
    ASSERT_TRUE(waitUntil([&] { return client().inputRectangles(*x11().windows().xWindow(panel.windowNumber())) == 0; }, kDeadline));
    clickAt(250, 805);
    client().sync();
    panel.setIgnoresMouseEvents(false);
    runUntilIdle();
    ASSERT_TRUE(waitUntil([&] { return client().inputRectangles(*x11().windows().xWindow(panel.windowNumber())) > 0; }, kDeadline));
    clickAt(250, 805);
    EXPECT_TRUE(waitUntil([&] { return recorder->count("up") > downs; }, kDeadline));
    EXPECT_EQ(recorder->count("down"), downs + 1) << "a window that ignores the mouse took a click";

    // A tap holding keyboard and pointer (an open ring) gets everything from the server; what
    // it lets go over the window goes in, a click elsewhere does not.
    auto tap = EventTaps::shared().createSessionTap(EventTapPlacement::head,
                                                    EventTapOptions::activeFilter, ~EventMask{0},
                                                    &panelInputPassAll, nullptr);
    ASSERT_TRUE(tap);
    tap->addTo(tapLoop());
    tap->setEnabled(true);
    EventTaps::shared().setExclusive(true);
    settleTapLoop();
    const int before = recorder->count("down");
    clickAt(20, 20);
    clickAt(250, 805);
    EXPECT_TRUE(waitUntil([&] { return recorder->count("up") > before; }, kDeadline))
        << "a click let go by the holding tap never reached the window";
    EXPECT_EQ(recorder->count("down"), before + 1) << "a click elsewhere reached the window";
    EventTaps::shared().setExclusive(false);
    settleTapLoop();
    tap->invalidate();
    EventMonitor::removeMonitor(monitor);
    panel.orderOut();
    runUntilIdle();
}

TEST_F(X11PanelInputTest, APanelEditingATextTakesTheKeyboardFocusAndGivesItBack) {
    // Another program's window has the focus.
    testing::PlainWindow other(display(), 1200, 100, 300, 200);
    xcb_set_input_focus(client().raw(), XCB_INPUT_FOCUS_POINTER_ROOT, other.id(), XCB_CURRENT_TIME);
    client().sync();
    ASSERT_EQ(serverFocus(), other.id());

    std::string typed;
    struct Field {
        std::string* typed;
        ui::View body(ui::Context& ctx) const {
            auto value = ctx.state<std::string>("text", "");
            *typed = value.get();
            return ui::TextField("Name", value.binding()).frame(280, 40);
        }
    };
    PanelInputKeyPanel panel({100, 200, 300, 80}, StyleMask::nonactivatingPanel,
                             BackingStore::buffered, false);
    auto host = std::make_shared<ui::HostingView>(ui::View(Field{&typed}));
    host->setFrame({0, 0, 300, 80});
    panel.setContentView(host);
    panel.makeKeyAndOrderFront();
    ASSERT_TRUE(mapped(panel));
    runUntilIdle();
    EXPECT_EQ(serverFocus(), other.id()) << "a key panel editing nothing leaves the focus alone";

    // The field, in the middle of the panel: on the root at (250, 1080 - 240).
    clickAt(250, 840);
    const auto id = x11().windows().xWindow(panel.windowNumber());
    ASSERT_TRUE(id);
    EXPECT_TRUE(waitUntil([&] { return serverFocus() == *id; }, kDeadline))
        << "the panel editing its field never got the keyboard";
    for (const std::uint32_t key : {XKB_KEY_o, XKB_KEY_k}) {
        client().key(key, true);
        client().key(key, false);
    }
    EXPECT_TRUE(waitUntil([&] { return typed == "ok"; }, kDeadline)) << "typed: " << typed;
    panel.orderOut();
    EXPECT_TRUE(waitUntil([&] { return serverFocus() == other.id(); }, kDeadline))
        << "the focus did not go back to the window that had it";
    EXPECT_FALSE(x11().panelInput().focusGiven());
}

}  // namespace
}  // namespace platform::x11
