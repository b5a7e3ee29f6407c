// The input of the program's borderless windows on a real X server, the user's hands played
// through XTest: presses, drags, releases, the wheel both ways and the pointer's coming and going
// reach the window's views as the simulated desktop delivers them, right and middle clicks its
// local monitors; a window that ignores the mouse gets none of it, and one that stops taking it
// (ignoring it, or ordered out) lets the very next click through; while a tap holds keyboard and
// pointer what it lets go over the window still goes in; with no grab, a click a tap swallows
// reaches no window and other programs' input is heard by the global monitors; and a panel
// editing a text takes the keyboard focus from another program's window, is typed into, and
// gives the focus back.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Layer.h"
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

// A panel at (100, 200) of the screen, 300 by 150 (on the root from (100, 730)), whose view
// hears the hand. It draws: without a compositing manager a window that draws nothing is not
// mapped.
struct PanelInputHeardPanel {
    Panel panel{{100, 200, 300, 150}, StyleMask::nonactivatingPanel, BackingStore::buffered, false};
    std::shared_ptr<PanelInputRecorder> recorder = std::make_shared<PanelInputRecorder>();
    PanelInputHeardPanel() {
        recorder->setFrame({0, 0, 300, 150});
        recorder->setWantsLayer(true);
        recorder->layer()->backgroundColor = drawing::Color::rgb(0.2, 0.4, 0.6);
        panel.setContentView(recorder);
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

// Swallows the left button's presses and releases while told to, and counts them.
std::atomic<bool> panelInputSwallowing{false};
std::atomic<int> panelInputSwallowedClicks{0};
std::optional<Event> panelInputSwallowClicks(void*, EventType type, const Event& event, void*) {
    const bool click = type == EventType::leftMouseDown || type == EventType::leftMouseUp;
    if (!click || !panelInputSwallowing.load()) return event;
    ++panelInputSwallowedClicks;
    return std::nullopt;
}

// The server's time now: the stamp of a property change on a window of a connection of its own.
std::uint32_t panelInputServerTime(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    std::uint32_t time = 0;
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t id = xcb_generate_id(c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, 0, id, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        // By the answer to a round trip after it, the change's notice is in.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
                time = reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
            std::free(event);
        }
    }
    xcb_disconnect(c);
    return time;
}

class X11PanelInputTest : public X11Fixture {
protected:
    void clickAt(int x, int y, int button = 1) {
        client().moveTo(x, y);
        client().button(button, true);
        client().button(button, false);
    }
};

TEST_F(X11PanelInputTest, ABorderlessWindowTakesTheHandAsTheSimulatedDesktopDeliversIt) {
    client().moveTo(20, 20);
    // At (100, 200) of the screen, 300 by 150: on the root from (100, 730).
    Panel panel({100, 200, 300, 150}, StyleMask::nonactivatingPanel, BackingStore::buffered, false);
    auto recorder = std::make_shared<PanelInputRecorder>();
    recorder->setFrame({0, 0, 300, 150});
    // It draws: without a compositing manager a window that draws nothing is not shown.
    recorder->setWantsLayer(true);
    recorder->layer()->backgroundColor = drawing::Color::rgb(0.2, 0.4, 0.6);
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

// This test verifies that a window that stops taking the mouse, by ignoring it or by going off
// screen, lets the next click through to another program's window below it at once, before the
// main loop comes round to draw the windows again (a busy main thread may take a while): the
// server already hands that click to the window below, and the program's window hears none.
TEST_F(X11PanelInputTest, AWindowThatStopsTakingTheMouseLetsTheNextClickThroughAtOnce) {
    client().moveTo(20, 20);
    // Another program's window where the panel comes, hearing its presses.
    xcb_connection_t* other = xcb_connect(display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t below = xcb_generate_id(other);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(other, XCB_COPY_FROM_PARENT, below, screen->root, 100, 730, 300, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(other, below);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    // Whether a press reached it since the last asking, once the server handled the click.
    const auto pressedBelow = [&] {
        client().sync();
        std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
        bool pressed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(other)) {
            pressed = pressed || (event->response_type & 0x7F) == XCB_BUTTON_PRESS;
            std::free(event);
        }
        return pressed;
    };

    for (const bool orderedOut : {false, true}) {
        SCOPED_TRACE(orderedOut ? "ordered out" : "ignoring the mouse");
        PanelInputHeardPanel heard;
        Panel& panel = heard.panel;
        PanelInputRecorder* recorder = heard.recorder.get();
        panel.orderFrontRegardless();
        ASSERT_TRUE(mapped(panel));
        clickAt(250, 805);
        EXPECT_TRUE(waitUntil([&] { return recorder->count("up") > 0; }, kDeadline))
            << "the window never took the click";
        EXPECT_FALSE(pressedBelow()) << "a click went through the window while it took the mouse";

        if (orderedOut)
            panel.orderOut();
        else
            panel.setIgnoresMouseEvents(true);
        clickAt(250, 805);
        EXPECT_TRUE(pressedBelow()) << "the next click went to the program's window";
        runUntilIdle();
        EXPECT_EQ(recorder->count("down"), 1);
        panel.orderOut();
        runUntilIdle();
    }
    xcb_disconnect(other);
}

// This test verifies the taps coming before the windows with no grab held: a click a tap swallows
// reaches no window of the program's although the server handed it the click, one it lets go
// does; and what it lets go to another program's window (clicks, keys) is heard by the global
// monitors, at the place the tap read, while what went to the program's own window or was
// swallowed is not.
TEST_F(X11PanelInputTest, AClickATapSwallowsReachesNoWindowAndOtherProgramsInputIsHeard) {
    testing::PlainWindow other(display(), 1200, 100, 300, 200);
    client().moveTo(20, 20);
    PanelInputHeardPanel heard;
    Panel& panel = heard.panel;
    const std::shared_ptr<PanelInputRecorder>& recorder = heard.recorder;
    panel.orderFrontRegardless();
    ASSERT_TRUE(mapped(panel));
    std::vector<Event> global;
    const auto monitor = EventMonitor::addGlobalMonitor(
        eventMaskFor(EventType::leftMouseDown) | eventMaskFor(EventType::keyDown),
        [&](const Event& event) { global.push_back(event); });
    panelInputSwallowing = true;
    panelInputSwallowedClicks = 0;
    auto tap = EventTaps::shared().createSessionTap(EventTapPlacement::head,
                                                    EventTapOptions::activeFilter, ~EventMask{0},
                                                    &panelInputSwallowClicks, nullptr);
    ASSERT_TRUE(tap);
    tap->addTo(tapLoop());
    tap->setEnabled(true);
    settleTapLoop();
    runUntilIdle();

    // Swallowed: the press and the release go to no window.
    const std::uint64_t swallowed = x11().panelInput().swallowed();
    clickAt(250, 805);
    EXPECT_TRUE(waitUntil([&] { return x11().panelInput().swallowed() >= swallowed + 2; }, kDeadline))
        << "the swallowed click was not dropped";
    EXPECT_EQ(recorder->count("down"), 0) << "a swallowed press reached the window";
    EXPECT_EQ(recorder->count("up"), 0) << "a swallowed release reached the window";
    clickAt(1300, 200);
    EXPECT_TRUE(waitUntil([&] { return panelInputSwallowedClicks.load() >= 4; }, kDeadline));
    panelInputSwallowing = false;
    // The next click comes a millisecond later at least: one of the same button within the
    // same millisecond would carry the same stamp as a swallowed one.
    const std::uint32_t swallowedBy = panelInputServerTime(display());
    ASSERT_TRUE(waitUntil([&] { return panelInputServerTime(display()) != swallowedBy; }, kDeadline));
    // Let go: the window takes it, and no global monitor hears it.
    clickAt(250, 805);
    EXPECT_TRUE(waitUntil([&] { return recorder->count("up") == 1; }, kDeadline))
        << "a click the tap let go never reached the window";
    EXPECT_EQ(recorder->count("down"), 1);
    // Another program's window: heard, where the pointer was.
    clickAt(1300, 200);
    xcb_set_input_focus(client().raw(), XCB_INPUT_FOCUS_POINTER_ROOT, other.id(), XCB_CURRENT_TIME);
    client().sync();
    client().key(XKB_KEY_q, true);
    client().key(XKB_KEY_q, false);
    EXPECT_TRUE(waitUntil([&] { return global.size() >= 2; }, kDeadline))
        << "other programs' input never reached the global monitors";
    runUntilIdle();
    ASSERT_EQ(global.size(), 2u) << "the swallowed click or the window's own was heard";
    EXPECT_EQ(global[0].type, EventType::leftMouseDown);
    EXPECT_EQ(global[0].location, Point(1300, 200));
    EXPECT_EQ(global[1].type, EventType::keyDown);
    EXPECT_EQ(x11().panelInput().heard(), 2u);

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
    ASSERT_EQ(client().inputFocus(), other.id());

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
    EXPECT_EQ(client().inputFocus(), other.id()) << "a key panel editing nothing leaves the focus alone";

    // The field, in the middle of the panel: on the root at (250, 1080 - 240).
    clickAt(250, 840);
    const auto id = x11().windows().xWindow(panel.windowNumber());
    ASSERT_TRUE(id);
    EXPECT_TRUE(waitUntil([&] { return client().inputFocus() == *id; }, kDeadline))
        << "the panel editing its field never got the keyboard";
    for (const std::uint32_t key : {XKB_KEY_o, XKB_KEY_k}) {
        client().key(key, true);
        client().key(key, false);
    }
    EXPECT_TRUE(waitUntil([&] { return typed == "ok"; }, kDeadline)) << "typed: " << typed;
    panel.orderOut();
    EXPECT_TRUE(waitUntil([&] { return client().inputFocus() == other.id(); }, kDeadline))
        << "the focus did not go back to the window that had it";
    EXPECT_FALSE(x11().panelInput().focusGiven());
}

}  // namespace
}  // namespace platform::x11
