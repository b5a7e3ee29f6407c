// Key status notices and the window at a point.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowKeyNotices.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/windows/WindowAtPoint.h"

namespace platform {
namespace {

using WindowKeyNoticesTest = testing::PlatformFixture;

std::unique_ptr<Window> keyNoticesWindow(Rect frame, WindowLevel level) {
    auto w = std::make_unique<Window>(frame, StyleMask::titled, BackingStore::buffered, false);
    w->setLevel(level);
    return w;
}

// This test verifies that a change of key window posts the old window's resign first, then the
// new one's become, each with its number; no change posts nothing.
TEST_F(WindowKeyNoticesTest, KeyChangesPostResignThenBecome) {
    std::vector<std::string> notes;
    auto record = [&](const Notification& n) {
        notes.push_back(n.name + " " +
                        std::to_string(n.value<std::int64_t>("window").value_or(-1)));
    };
    auto& center = NotificationCenter::default_();
    center.addObserver(kWindowDidResignKeyNotification, record);
    center.addObserver(kWindowDidBecomeKeyNotification, record);
    auto a = keyNoticesWindow({0, 0, 10, 10}, 0), b = keyNoticesWindow({0, 0, 10, 10}, 0);
    const std::string na = std::to_string(a->windowNumber()),
                      nb = std::to_string(b->windowNumber());
    a->makeKeyAndOrderFront();
    b->makeKeyAndOrderFront();
    b->makeKeyAndOrderFront();
    Application::shared().setKeyWindow(nullptr);
    EXPECT_EQ(notes,
              (std::vector<std::string>{std::string(kWindowDidBecomeKeyNotification) + " " + na,
                                        std::string(kWindowDidResignKeyNotification) + " " + na,
                                        std::string(kWindowDidBecomeKeyNotification) + " " + nb,
                                        std::string(kWindowDidResignKeyNotification) + " " + nb}));
}

// This test verifies the window at a point: the highest layer wins, then the list's order; the
// point is in screen coordinates and the list's bounds have their origin top left.
TEST_F(WindowKeyNoticesTest, TheWindowAtAPoint) {
    const std::vector<WindowInfo> list{{1, 10, "A", 0, {0, 0, 100, 100}},
                                       {2, 11, "B", 20, {50, 50, 100, 100}},
                                       {3, 12, "C", 20, {50, 50, 10, 10}}};
    EXPECT_EQ(windowNumberAt(list, {10, 10}), 1);
    EXPECT_EQ(windowNumberAt(list, {55, 55}), 2);
    EXPECT_EQ(windowNumberAt(list, {140, 140}), 2);
    EXPECT_EQ(windowNumberAt(list, {300, 300}), std::nullopt);

    // On the desktop: the screen is 982 points high; a window of ours and another program's.
    auto ours = keyNoticesWindow({100, 782, 200, 100}, WindowLevels::popUpMenu);
    ours->orderFront();
    desktop().foreignWindows = {{77, 900, "Notes", 0, {0, 0, 1512, 982}}};
    EXPECT_EQ(windowNumberAt(Point{150, 800}), ours->windowNumber());
    EXPECT_EQ(windowNumberAt(Point{500, 500}), 77);
    desktop().foreignWindows.clear();
    EXPECT_EQ(windowNumberAt(Point{500, 500}), std::nullopt);
}

}  // namespace
}  // namespace platform
