// The X11 desktop's own ports on a real X server: the screens RandR reports and the work area a
// window manager sets, the pointer read and warped in the program's coordinates, trust granted,
// and the server going away ending the program once, through the termination path.
#include <gtest/gtest.h>

#include <csignal>

#include "Platform/appkit/Screen.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/TerminationSignals.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/input/EventTaps.h"
#include "Platform/input/Pointer.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/sim/SimInput.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11Input.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

class X11DesktopTest : public X11Fixture {
protected:
    // Sets the root window's `_NET_WORKAREA` as a window manager would.
    void setWorkArea(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
        xcb_connection_t* raw = client().raw();
        Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(raw, xcb_intern_atom(raw, 0, 13, "_NET_WORKAREA"), nullptr));
        ASSERT_TRUE(atom);
        const std::uint32_t area[] = {x, y, w, h};
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, client().root(), atom->atom,
                            XCB_ATOM_CARDINAL, 32, 4, area);
        client().sync();
    }
};

TEST_F(X11DesktopTest, TheScreenIsTheServersAndFollowsTheWorkArea) {
    auto screens = Screen::screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(screens[0].visibleFrame, Rect(0, 0, 1920, 1080)) << "no window manager";
    EXPECT_EQ(screens[0].backingScaleFactor, 1);
    EXPECT_GT(screens[0].maximumFramesPerSecond, 0);
    EXPECT_EQ(Screen::primary(), screens[0]);
    EXPECT_TRUE(SystemInfo::shared().isProcessTrusted()) << "X11 has no such gate";

    int notices = 0;
    NotificationCenter::default_().addObserver(kApplicationDidChangeScreenParametersNotification,
                                               [&](const Notification&) { ++notices; });
    setWorkArea(0, 32, 1920, 1048);  // a panel along the top
    EXPECT_TRUE(waitUntil(
        [&] { return Screen::screens()[0].visibleFrame == Rect(0, 0, 1920, 1048); }, kDeadline));
    EXPECT_EQ(notices, 1);
    setWorkArea(0, 0, 1920, 1080);
    EXPECT_TRUE(waitUntil([&] { return notices == 2; }, kDeadline));
}

TEST_F(X11DesktopTest, ThePointerIsReadAndWarpedInTheProgramsCoordinates) {
    client().moveTo(300, 200);
    EXPECT_EQ(Pointer::shared().location(), Point(300, 880)) << "from the bottom left";
    EXPECT_EQ(Pointer::shared().eventLocation(), Point(300, 200)) << "from the top left";
    EXPECT_EQ(Screen::underCursor(), Screen::primary());

    Pointer::shared().warp({640, 480});
    EXPECT_TRUE(waitUntil([&] { return client().pointer() == Point(640, 480); }, kDeadline));
}

// While a pointer hold lives the pointer is read from the server once and answered from then on,
// in both coordinates, until the program warps it; a later hold, and each read outside one,
// reads it afresh.
TEST_F(X11DesktopTest, APointerHoldReadsThePointerOnceUntilAWarp) {
    Pointer& pointer = Pointer::shared();
    client().moveTo(300, 200);
    {
        const Pointer::Hold hold;
        EXPECT_EQ(pointer.eventLocation(), Point(300, 200));
        client().moveTo(500, 400);
        EXPECT_EQ(pointer.eventLocation(), Point(300, 200)) << "as read when the hold began";
        EXPECT_EQ(pointer.location(), Point(300, 880));
        {
            const Pointer::Hold inner;
            EXPECT_EQ(pointer.eventLocation(), Point(300, 200)) << "holds nest";
        }
        EXPECT_EQ(pointer.eventLocation(), Point(300, 200));
        pointer.warp({640, 480});
        EXPECT_TRUE(waitUntil([&] { return client().pointer() == Point(640, 480); }, kDeadline));
        EXPECT_EQ(pointer.eventLocation(), Point(640, 480)) << "read again after the warp";
    }
    client().moveTo(100, 100);
    EXPECT_EQ(pointer.eventLocation(), Point(100, 100)) << "no hold: read each time";
    const Pointer::Hold later;
    EXPECT_EQ(pointer.eventLocation(), Point(100, 100)) << "a new hold reads it anew";
}

// This test verifies the server going away: a desktop of its own on a server of its own, with a
// tap on its thread, the server killed; the program hears it once, through the termination path.
TEST_F(X11DesktopTest, TheServerGoingAwayEndsTheProgramOnce) {
    std::string why;
    auto server = testing::Xvfb::start(why);
    ASSERT_TRUE(server) << why;
    std::string error;
    auto desktop = X11Desktop::open(server->display(), error);
    ASSERT_TRUE(desktop) << error;
    desktop->install(appKit());
    auto tap = desktop->input().createSessionTap(
        EventTapPlacement::head, EventTapOptions::activeFilter, eventMaskFor(EventType::keyDown),
        [](EventTapProxy, EventType, const Event& event, void*) -> std::optional<Event> {
            return event;
        },
        nullptr);
    ASSERT_TRUE(tap);
    tap->addTo(tapLoop());
    tap->setEnabled(true);
    settleTapLoop();
    std::vector<int> signals;
    TerminationSignals::setHandler([&](int signal) { signals.push_back(signal); });

    ASSERT_TRUE(server->kill());
    EXPECT_TRUE(waitUntil([&] { return !signals.empty(); }, kDeadline));
    settleTapLoop();
    runUntilIdle();
    EXPECT_EQ(signals, std::vector<int>{SIGTERM});
    auto lines = consoleLines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "Kestramond: The X server went away; quitting."), 1);
    TerminationSignals::setHandler(nullptr);
    tap->invalidate();
}

}  // namespace
}  // namespace platform::x11
