// Other programs' windows on a real X server with openbox: the window list and the window under
// a point agree with what xwininfo, xprop and wmctrl read at the same moment, window-command
// pills put the front window exactly where the screen's visible frame says, and a window on
// another desktop is off screen until raising it switches there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "Kestramond/windows/WindowManager.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/ax/AxElement.h"
#include "Platform/windows/WindowAtPoint.h"
#include "Platform/x11/X11Workspace.h"
#include "tests/app/x11_desktop/X11DesktopFixture.h"

namespace kestramond {
namespace {

using platform::x11::testing::ToolFrame;
using platform::x11::testing::toolFrame;
using platform::x11::testing::toolWindows;

ToolFrame windowsFrameOf(const platform::WindowInfo& info) {
    return {static_cast<int>(info.bounds.minX()), static_cast<int>(info.bounds.minY()),
            static_cast<int>(info.bounds.width()), static_cast<int>(info.bounds.height())};
}

std::string windowsDescribe(const std::optional<ToolFrame>& frame) {
    if (!frame) return "none";
    std::ostringstream out;
    out << frame->x << "," << frame->y << " " << frame->width << "x" << frame->height;
    return out.str();
}

// The client windows bottom to top, as the window manager stacks them.
std::vector<unsigned> windowsStacking(const std::string& display) {
    std::vector<unsigned> ids;
    auto text = platform::x11::testing::runXTool(
        {"xprop", "-root", "-notype", "_NET_CLIENT_LIST_STACKING"}, display);
    if (!text) return ids;
    std::string rest = text->substr(text->find('#') + 1);
    std::replace(rest.begin(), rest.end(), ',', ' ');
    std::istringstream words(rest);
    std::string word;
    while (words >> word) ids.push_back(static_cast<unsigned>(std::stoul(word, nullptr, 16)));
    return ids;
}

class X11WindowsTest : public X11DesktopFixture {};

TEST_F(X11WindowsTest, TheWindowListAndTheWindowUnderAPointAgreeWithTheServer) {
    const xcb_window_t message = showMessage("kmlist-message", 200, 200, 400, 300);
    const pid_t termPid =
        run({"xterm", "-T", "kmlist-term", "-class", "KmListTerm", "-geometry", "60x20+400+300"})
            .pid();
    xcb_window_t term = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& w : x11().workspace().foreignWindows())
                if (w.ownerPid == termPid && w.onScreen) term = w.number;
            return term != 0;
        },
        kDeadline));

    // The manager raises and focuses the newest window once it maps it.
    ASSERT_TRUE(waitUntil(
        [&] {
            auto front = platform::Workspace::shared().frontmostApplication();
            return front && front->processIdentifier == termPid;
        },
        kDeadline));
    // Front to back, as the manager stacks them bottom to top.
    auto frontToBack = [&] {
        x11().workspace().refresh();
        std::vector<unsigned> ids;
        for (const auto& w : x11().workspace().foreignWindows())
            ids.push_back(static_cast<unsigned>(w.number));
        return ids;
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto stacking = windowsStacking(display());
            return frontToBack() == std::vector<unsigned>(stacking.rbegin(), stacking.rend());
        },
        kDeadline));
    EXPECT_EQ(frontToBack(), (std::vector<unsigned>{term, message}));

    const auto list = x11().workspace().foreignWindows();
    const auto tools = toolWindows(display());
    ASSERT_EQ(tools.size(), 2u);
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.title);
        auto found = std::find_if(list.begin(), list.end(), [&](const platform::WindowInfo& w) {
            return w.number == static_cast<int>(tool.id);
        });
        ASSERT_NE(found, list.end());
        EXPECT_EQ(found->name, tool.title);
        // xmessage names no process: the server's record of its connection does.
        if (tool.pid != 0) {
            EXPECT_EQ(found->ownerPid, tool.pid);
        }
        EXPECT_EQ(found->layer, 0);
        EXPECT_TRUE(found->onScreen);
        EXPECT_EQ(windowsDescribe(windowsFrameOf(*found)),
                  windowsDescribe(toolFrame(display(), tool.id)));
    }

    // Where the two overlap the one in front answers, and the other once it is raised; outside
    // both, none.
    const double height = 1080;
    const platform::Point overlap(450, height - 350);
    EXPECT_EQ(platform::windowNumberAt(overlap), std::optional<int>(static_cast<int>(term)));
    const pid_t messagePid = listed(message)->ownerPid;
    EXPECT_EQ(platform::AxElement(messagePid, message).performAction("AXRaise"),
              platform::AxError::success);
    EXPECT_TRUE(waitUntil(
        [&] { return platform::windowNumberAt(overlap) == static_cast<int>(message); },
        kDeadline));
    EXPECT_EQ(platform::windowNumberAt(platform::Point(1800, 100)), std::nullopt);
}

TEST_F(X11WindowsTest, WindowCommandsPutTheFrontWindowOnTheVisibleFrame) {
    const xcb_window_t window = showMessage("kmcommand", 300, 200, 500, 400);
    const pid_t owner = listed(window)->ownerPid;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto front = platform::Workspace::shared().frontmostApplication();
            return front && front->processIdentifier == owner;
        },
        kDeadline));
    // The screen's visible frame is the whole 1920x1080 screen: openbox keeps no panel.
    ASSERT_EQ(platform::Screen::primary()->visibleFrame, platform::Rect(0, 0, 1920, 1080));
    struct Case {
        const char* command;
        ToolFrame frame;  // root coordinates, the decorations included
    };
    const Case cases[] = {
        {"left-half", {0, 0, 960, 1080}},
        {"right-half", {960, 0, 960, 1080}},
        {"top-half", {0, 0, 1920, 540}},
        {"bottom-right", {960, 540, 960, 540}},
        {"last-third", {1280, 0, 640, 1080}},
        {"center-half", {480, 0, 960, 1080}},
        {"move-left", {0, 0, 960, 1080}},
        {"almost-maximize", {96, 54, 1728, 972}},
        {"restore", {0, 0, 960, 1080}},
        {"maximize", {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        WindowManager::apply(c.command);
        settle();
        EXPECT_EQ(windowsDescribe(toolFrame(display(), window)), windowsDescribe(c.frame));
    }
}

TEST_F(X11WindowsTest, AWindowOnAnotherDesktopIsOffScreenAndRaisingItSwitchesToIt) {
    const xcb_window_t window = showMessage("kmdesktop", 300, 200, 400, 300);
    const pid_t owner = listed(window)->ownerPid;
    char id[16];
    std::snprintf(id, sizeof id, "0x%x", window);
    // openbox keeps four desktops; the window goes to the second.
    ASSERT_TRUE(platform::x11::testing::runXTool({"wmctrl", "-i", "-r", id, "-t", "1"}, display()));
    EXPECT_TRUE(waitUntil(
        [&] {
            x11().workspace().refresh();
            auto info = listed(window);
            return info && !info->onScreen;
        },
        kDeadline));
    int switches = 0;
    platform::Workspace::shared().notificationCenter().addObserver(
        platform::kWorkspaceActiveSpaceDidChangeNotification,
        [&](const platform::Notification&) { ++switches; });
    EXPECT_EQ(platform::AxElement(owner, window).performAction("AXRaise"),
              platform::AxError::success);
    EXPECT_TRUE(waitUntil(
        [&] {
            auto info = listed(window);
            return switches == 1 && info && info->onScreen;
        },
        kDeadline));
    // Back on the first desktop for the tests that follow.
    ASSERT_TRUE(platform::x11::testing::runXTool({"wmctrl", "-s", "0"}, display()));
    EXPECT_TRUE(waitUntil([&] { return switches == 2; }, kDeadline));
}

}  // namespace
}  // namespace kestramond
