// The program's own spaces on a real X server with openbox: a window put into a space of ours
// shows on every desktop, one in a space above the ordinary level stays above the others, and a
// window taken out of them (or whose space is destroyed) goes back to the current desktop. The
// other private calls stay with the simulated window server.
#include <gtest/gtest.h>

#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/SimWindowServer.h"
#include "Platform/x11/X11Windows.h"
#include "Platform/windows/WindowServerPrivate.h"
#include "Platform/x11/X11Clients.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11Spaces.h"
#include "Platform/x11/X11Workspace.h"
#include "tests/app/x11_desktop/X11DesktopFixture.h"

namespace kestramond {
namespace {

using platform::x11::X11Spaces;

class X11SpacesTest : public X11DesktopFixture {
protected:
    // What the window manager keeps of a window now.
    std::optional<platform::x11::ClientWindow> client(xcb_window_t window) {
        if (!connection_) {
            std::string error;
            connection_ = platform::x11::Connection::open(display(), error);
            EXPECT_TRUE(connection_) << error;
            if (!connection_) return std::nullopt;
        }
        return platform::x11::readClient(*connection_, window,
                                         platform::x11::waitDeadline(kDeadline));
    }
    void switchDesktop(int desktop) {
        ASSERT_TRUE(platform::x11::testing::runXTool({"wmctrl", "-s", std::to_string(desktop)},
                                                     display()));
    }

private:
    std::unique_ptr<platform::x11::Connection> connection_;
};

TEST_F(X11SpacesTest, AWindowInOurSpaceShowsOnEveryDesktopAndAboveWhenItsLevelIs) {
    const xcb_window_t window = showMessage("kmspace", 300, 200, 300, 150);
    ASSERT_NE(window, 0u);
    // The program's window 7 is shown by that X window.
    X11Spaces spaces(std::make_shared<platform::x11::SharedState>(display()),
                     [window](int number) -> std::optional<xcb_window_t> {
                         if (number == 7) return window;
                         return std::nullopt;
                     });
    const std::vector<std::uint32_t> seven{7};
    EXPECT_EQ(spaces.copySpacesForWindows(1, 7, seven),
              std::optional(std::vector<platform::SpaceID>{X11Spaces::kDesktopSpace}));

    const platform::SpaceID pinned = spaces.spaceCreate(1, 1);
    spaces.spaceSetAbsoluteLevel(1, pinned, 0);
    spaces.showSpaces(1, {pinned});
    spaces.addWindowsToSpaces(1, seven, {pinned});
    spaces.removeWindowsFromSpaces(1, seven, {X11Spaces::kDesktopSpace});
    EXPECT_EQ(spaces.copySpacesForWindows(1, 7, seven),
              std::optional(std::vector<platform::SpaceID>{pinned}));
    EXPECT_TRUE(waitUntil(
        [&] {
            auto now = client(window);
            return now && now->desktop == std::optional<std::uint32_t>(0xFFFFFFFF);
        },
        kDeadline));
    EXPECT_FALSE(client(window)->above);
    switchDesktop(2);
    EXPECT_TRUE(waitUntil(
        [&] {
            x11().workspace().refresh();
            auto info = listed(window);
            return info && info->onScreen;
        },
        kDeadline))
        << "it came along to the other desktop";

    const platform::SpaceID top = spaces.spaceCreate(1, 1);
    spaces.spaceSetAbsoluteLevel(1, top, 1000);
    spaces.addWindowsToSpaces(1, seven, {top});
    EXPECT_EQ(spaces.pinnedLevel(7), std::optional<int>(1000));
    EXPECT_TRUE(waitUntil([&] { return client(window)->above; }, kDeadline));

    // Out of both: back on the desktop shown now, in the ordinary layer.
    spaces.spaceDestroy(1, top);
    spaces.removeWindowsFromSpaces(1, seven, {pinned});
    EXPECT_FALSE(spaces.pinnedLevel(7));
    EXPECT_TRUE(waitUntil(
        [&] {
            auto now = client(window);
            return now && !now->above && now->desktop == std::optional<std::uint32_t>(2);
        },
        kDeadline));
    switchDesktop(0);
    EXPECT_TRUE(waitUntil(
        [&] {
            x11().workspace().refresh();
            auto info = listed(window);
            return info && !info->onScreen;
        },
        kDeadline))
        << "it stayed on the desktop it went back to";
}

TEST_F(X11SpacesTest, TheDesktopsSpacesPinThePanelsAndLeaveTheOtherCallsToTheSimulation) {
    auto& server = platform::WindowServerPrivate::shared();
    EXPECT_EQ(&server, &x11().spaces());
    windowServer().setDark(true);
    EXPECT_EQ(server.darkTheme(), std::optional<bool>(true));

    // A borderless panel of the program: the window manager leaves it on every desktop already.
    platform::Panel panel({100, 100, 200, 120}, platform::StyleMask::nonactivatingPanel,
                          platform::BackingStore::buffered, false);
    panel.orderFrontRegardless();
    runUntilIdle();
    ASSERT_GT(panel.windowNumber(), 0);
    ASSERT_TRUE(x11().windows().xWindow(panel.windowNumber()));
    EXPECT_TRUE(StationarySpace::pin(&panel));
    EXPECT_TRUE(StationarySpace::isPinned(panel));
    EXPECT_EQ(StationarySpace::isOnAnySpace(panel.windowNumber()), std::optional<bool>(true));
    EXPECT_EQ(x11().spaces().pinnedLevel(panel.windowNumber()), std::optional<int>(0));
    StationarySpace::destroyAll();
    EXPECT_FALSE(x11().spaces().pinnedLevel(panel.windowNumber()));
}

}  // namespace
}  // namespace kestramond
