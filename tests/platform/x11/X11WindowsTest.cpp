// The program's borderless windows on a real X server: where they show, that they stay above,
// show only while visible and not transparent, take no clicks while they ignore the mouse, and
// hold what the view kit draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Color.h"
#include "Platform/x11/X11Windows.h"
#include "Platform/x11/testing/XPrograms.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

class X11WindowsTest : public X11Fixture {
protected:
    // The override-redirect window showing `window`, once the server shows it.
    std::optional<testing::Client::Shown> shown(const Window& window) {
        std::optional<testing::Client::Shown> found;
        waitUntil(
            [&] {
                auto id = x11().windows().xWindow(window.windowNumber());
                found.reset();
                if (!id) return false;
                for (const auto& w : client().mappedWindows())
                    if (w.id == *id) found = w;
                return found.has_value();
            },
            kDeadline);
        return found;
    }
    bool hidden(const Window& window) {
        return waitUntil(
            [&] {
                auto id = x11().windows().xWindow(window.windowNumber());
                for (const auto& w : client().mappedWindows())
                    if (id && w.id == *id) return false;
                return true;
            },
            kDeadline);
    }
};

TEST_F(X11WindowsTest, ABorderlessWindowShowsAtItsFrameWhileVisibleAndHoldsItsPicture) {
    Panel panel({100, 200, 300, 150}, StyleMask::nonactivatingPanel, BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 300, 150));
    content->layer().backgroundColor = drawing::Color::rgb(1, 0, 0);
    panel.setContentView(content);
    runUntilIdle();
    EXPECT_FALSE(x11().windows().xWindow(panel.windowNumber())) << "never shown: no window";

    panel.orderFrontRegardless();
    runUntilIdle();
    auto window = shown(panel);
    ASSERT_TRUE(window);
    // The screen's bottom-left origin, turned to the root's top left.
    EXPECT_EQ(window->root, Rect(100, 1080 - 200 - 150, 300, 150));
    EXPECT_TRUE(window->overrideRedirect);
    EXPECT_EQ(window->depth, 32);
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto screen = client().capture();
            return (screen.at(250, 800) & 0xFFFFFFu) == 0xFF0000u;
        },
        kDeadline))
        << "the window's red fills it on screen";

    // Moves follow; a window parked far off screen stays clear of the 16-bit limits.
    panel.setFrameOrigin({400, 100});
    runUntilIdle();
    EXPECT_TRUE(
        waitUntil([&] { return shown(panel)->root == Rect(400, 830, 300, 150); }, kDeadline));

    panel.setIgnoresMouseEvents(true);
    runUntilIdle();
    EXPECT_TRUE(waitUntil([&] { return client().inputRectangles(window->id) == 0; }, kDeadline))
        << "a window that ignores the mouse takes no clicks";
    panel.setIgnoresMouseEvents(false);
    runUntilIdle();
    EXPECT_TRUE(waitUntil([&] { return client().inputRectangles(window->id) == 1; }, kDeadline));

    panel.setAlphaValue(0);
    runUntilIdle();
    EXPECT_TRUE(hidden(panel)) << "a transparent window is not shown";
    panel.setAlphaValue(1);
    runUntilIdle();
    EXPECT_TRUE(shown(panel));
    panel.orderOut();
    runUntilIdle();
    EXPECT_TRUE(hidden(panel));
}

TEST_F(X11WindowsTest, WindowsWithATitleAreNotShownAndAClosedOneGoesAway) {
    Window titled({0, 0, 200, 100}, StyleMask::titled, BackingStore::buffered, false);
    titled.makeKeyAndOrderFront();
    auto panel = std::make_unique<Panel>(Rect(10, 10, 50, 50), StyleMask::borderless,
                                         BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 50, 50));
    content->layer().backgroundColor = drawing::Color::rgb(0, 0, 1);
    panel->setContentView(content);
    panel->orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(shown(*panel));
    EXPECT_FALSE(x11().windows().xWindow(titled.windowNumber()));
    const int number = panel->windowNumber();
    panel.reset();
    runUntilIdle();
    EXPECT_FALSE(x11().windows().xWindow(number));
}

// A window that comes up with the key window while the key window stays fully transparent (the
// ring holding its first frame back until its clock runs steadily) waits for it, as it waits
// behind the key window's first frame, and no longer than a tenth of a second.
TEST_F(X11WindowsTest, WindowsComingUpWithATransparentKeyWindowWaitForItsFirstFrame) {
    struct KeyPanel : Panel {
        using Panel::Panel;
        bool canBecomeKey() const override { return true; }
    };
    auto filled = [](Panel& panel, drawing::Color color) {
        auto content = std::make_shared<LayerView>(
            Rect(0, 0, panel.frame().width(), panel.frame().height()));
        content->layer().backgroundColor = color;
        panel.setContentView(content);
    };
    Panel veil({0, 0, 800, 600}, StyleMask::nonactivatingPanel, BackingStore::buffered, false);
    filled(veil, drawing::Color::rgb(0, 0, 1));
    KeyPanel ring({200, 150, 200, 200}, StyleMask::nonactivatingPanel, BackingStore::buffered,
                  false);
    filled(ring, drawing::Color::rgb(1, 0, 0));
    ring.setAlphaValue(0);
    veil.orderFrontRegardless();
    ring.orderFrontRegardless();
    ring.makeKeyWindow();
    ASSERT_TRUE(ring.isKeyWindow());
    runUntilIdle();
    advance(0.05);
    runUntilIdle();
    EXPECT_FALSE(x11().windows().mapped(veil.windowNumber())) << "the veil waits for the ring";

    ring.setAlphaValue(1);
    runUntilIdle();
    ASSERT_TRUE(shown(ring));
    EXPECT_FALSE(x11().windows().mapped(veil.windowNumber()))
        << "then a moment more, behind the ring's first frame";
    advance(0.02);
    runUntilIdle();
    EXPECT_TRUE(shown(veil));

    // Held past a tenth of a second, the window comes up anyway.
    veil.orderOut();
    ring.setAlphaValue(0);
    runUntilIdle();
    ASSERT_TRUE(hidden(veil));
    veil.orderFrontRegardless();
    ring.orderFrontRegardless();
    runUntilIdle();
    advance(0.09);
    runUntilIdle();
    EXPECT_FALSE(x11().windows().mapped(veil.windowNumber()));
    advance(0.011);
    runUntilIdle();
    EXPECT_TRUE(shown(veil));

    // With no key window, nothing waits.
    Application::shared().setKeyWindow(nullptr);
    veil.orderOut();
    runUntilIdle();
    ASSERT_TRUE(hidden(veil));
    veil.orderFrontRegardless();
    runUntilIdle();
    EXPECT_TRUE(x11().windows().mapped(veil.windowNumber()));
}

// The ring over its veil: two windows at one level, the veil ordered directly below the ring.
// Whichever maps or rises later, the server stacks them as the program orders them, at every
// step, so nothing the front one draws is lost under the other.
TEST_F(X11WindowsTest, WindowsStackAsTheProgramOrdersThemWhicheverMapsOrRisesLater) {
    const auto painted = [](Panel& panel, drawing::Color color) {
        auto content = std::make_shared<LayerView>(
            Rect(0, 0, panel.frame().width(), panel.frame().height()));
        content->layer().backgroundColor = color;
        panel.setContentView(content);
        panel.setLevel(WindowLevels::popUpMenu);
    };
    Panel front({800, 400, 200, 200}, StyleMask::borderless, BackingStore::buffered, false);
    Panel back({0, 0, 1920, 1080}, StyleMask::borderless, BackingStore::buffered, false);
    painted(front, drawing::Color::rgb(0, 1, 0));
    painted(back, drawing::Color::rgb(1, 0, 0));
    // Root coordinates of a point inside the front window, and of one outside it.
    const auto colourAt = [&](int x, int y) { return client().pixelAt(x, y) & 0xFFFFFFu; };
    const auto frontShows = [&] {
        return waitUntil(
            [&] { return colourAt(900, 580) == 0x00FF00u && colourAt(100, 100) == 0xFF0000u; },
            kDeadline);
    };
    const auto backShowsOnly = [&] {
        return waitUntil([&] { return colourAt(900, 580) == 0xFF0000u; }, kDeadline);
    };
    // Whenever both showed since `from`, the front window was above the back one.
    const auto keptOrder = [&](std::size_t from, xcb_window_t above, xcb_window_t below) {
        const auto states = client().shownStates();
        for (std::size_t i = from; i < states.size(); ++i) {
            const auto& state = states[i];
            const auto a = std::find(state.begin(), state.end(), above);
            const auto b = std::find(state.begin(), state.end(), below);
            if (a != state.end() && b != state.end() && a < b) return false;
        }
        return true;
    };
    client().follow();

    // The back window maps after the front one, ordered directly below it.
    front.orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(shown(front));
    back.orderFrontRegardless();
    back.order(WindowOrderingMode::below, front.windowNumber());
    runUntilIdle();
    ASSERT_TRUE(shown(back));
    const xcb_window_t frontId = *x11().windows().xWindow(front.windowNumber());
    const xcb_window_t backId = *x11().windows().xWindow(back.windowNumber());
    EXPECT_TRUE(frontShows());
    EXPECT_TRUE(keptOrder(0, frontId, backId));

    // The front window goes away and the back one rises meanwhile; the front one comes back
    // above it, where it last stood below it.
    front.orderOut();
    runUntilIdle();
    ASSERT_TRUE(hidden(front));
    back.orderFrontRegardless();
    runUntilIdle();
    std::size_t from = client().shownStates().size();
    front.orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(shown(front));
    EXPECT_TRUE(frontShows()) << "what the front window drew shows at once";
    EXPECT_TRUE(keptOrder(from, frontId, backId));

    // The back window rises again, ordered directly below the front one, as on every show.
    from = client().shownStates().size();
    back.orderFrontRegardless();
    back.order(WindowOrderingMode::below, front.windowNumber());
    runUntilIdle();
    EXPECT_TRUE(frontShows());
    EXPECT_TRUE(keptOrder(from, frontId, backId));

    // The program's order turned: the back window in front.
    back.orderFront();
    runUntilIdle();
    EXPECT_TRUE(backShowsOnly());
    EXPECT_TRUE(waitUntil([&] { return !keptOrder(from, frontId, backId); }, kDeadline));

    // A higher level stays above a window ordered in front of it later.
    front.setLevel(WindowLevels::popUpMenu + 1);
    back.orderFront();
    runUntilIdle();
    EXPECT_TRUE(frontShows());
}

// Another program's windows over ours, without a window manager: a window it maps or raises
// over ours ends under them, lifted once for the change; a move that leaves the order as it was
// lifts nothing, its override-redirect popup (a menu, a tooltip) is left where it showed, and a
// program answering every lift with a raise is given up on until ours show again.
TEST_F(X11WindowsTest, AnotherProgramsWindowRaisedOverOursEndsUnderThem) {
    Panel panel({700, 400, 400, 300}, StyleMask::borderless, BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 400, 300));
    content->layer().backgroundColor = drawing::Color::rgb(0, 0, 1);
    panel.setContentView(content);
    panel.orderFrontRegardless();
    runUntilIdle();
    ASSERT_TRUE(shown(panel));
    const xcb_window_t ours = *x11().windows().xWindow(panel.windowNumber());
    // Whether `upper` shows above `lower`.
    const auto above = [&](xcb_window_t upper, xcb_window_t lower) {
        const auto mapped = client().mappedWindows();
        const auto at = [&](xcb_window_t id) {
            return std::find_if(mapped.begin(), mapped.end(),
                                [id](const testing::Client::Shown& w) { return w.id == id; });
        };
        return at(upper) != mapped.end() && at(lower) != mapped.end() && at(upper) > at(lower);
    };
    const auto settled = [&] {
        for (int i = 0; i < 3; ++i) {
            x11().windows().waitForServer();
            runUntilIdle();
        }
    };
    xcb_connection_t* raw = client().raw();
    const std::uint64_t lifts = x11().windows().lifts();

    testing::PlainWindow other(display(), 750, 450, 300, 200, 0x00FF00);
    EXPECT_TRUE(waitUntil([&] { return above(ours, other.id()); }, kDeadline))
        << "a window mapped later stays over ours";
    const std::uint32_t top = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(raw, other.id(), XCB_CONFIG_WINDOW_STACK_MODE, &top);
    client().sync();
    EXPECT_TRUE(waitUntil([&] { return above(ours, other.id()); }, kDeadline))
        << "a window raised later stays over ours";
    settled();
    EXPECT_EQ(x11().windows().lifts(), lifts + 2) << "once for each change";

    const std::int32_t moved[] = {760, 460};
    xcb_configure_window(raw, other.id(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
    client().sync();
    settled();
    EXPECT_EQ(x11().windows().lifts(), lifts + 2) << "lifted with nothing over ours";

    const xcb_window_t popup = xcb_generate_id(raw);
    const std::uint32_t popupValues[] = {0xFFFFFF, 1};
    xcb_create_window(raw, XCB_COPY_FROM_PARENT, popup, client().root(), 800, 500, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, popupValues);
    xcb_map_window(raw, popup);
    client().sync();
    settled();
    EXPECT_TRUE(above(popup, ours)) << "another program's popup is pushed under ours";
    EXPECT_EQ(x11().windows().lifts(), lifts + 2);
    xcb_destroy_window(raw, popup);
    client().sync();

    // A program that raises its window again each time ours rise over it: ours stop after a few
    // rounds (the clock stands still: all in a moment) and rise again the next time they map.
    int rounds = 0;
    for (; rounds < 20; ++rounds) {
        xcb_configure_window(raw, other.id(), XCB_CONFIG_WINDOW_STACK_MODE, &top);
        client().sync();
        settled();
        if (!above(ours, other.id())) break;
    }
    EXPECT_LT(rounds, 20) << "lifted without end";
    const std::uint64_t fought = x11().windows().lifts();
    settled();
    EXPECT_EQ(x11().windows().lifts(), fought);
    panel.orderOut();
    runUntilIdle();
    ASSERT_TRUE(hidden(panel));
    panel.orderFrontRegardless();
    runUntilIdle();
    EXPECT_TRUE(waitUntil([&] { return above(ours, other.id()); }, kDeadline))
        << "shown again, ours stay under the other program's window";
}

}  // namespace
}  // namespace platform::x11
