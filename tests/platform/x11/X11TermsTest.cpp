// The X11 desktop's translations, without a server: keys by position and modifier symbol, the
// masks a chord is held under, the server's clock on the uptime clock, and screens and points in
// the program's coordinates.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "Platform/x11/X11Geometry.h"
#include "Platform/x11/X11Keys.h"
#include "Platform/x11/X11ServerTime.h"

namespace platform::x11 {
namespace {

TEST(X11Keys, KeysGoByPositionAndBack) {
    struct Case {
        std::uint8_t xKey;  // the kernel's number plus 8
        std::uint16_t keyCode;
    } cases[] = {
        {38, 0},     // a
        {24, 12},    // q
        {10, 18},    // 1
        {23, 48},    // Tab
        {9, 53},     // Escape
        {36, 36},    // Return
        {22, 51},    // Backspace: the program's Delete
        {119, 117},  // Delete: forward delete
        {113, 123},  // Left
        {67, 122},   // F1
        {191, 105},  // F13
        {133, 55},   // left Super: Command
        {135, 110},  // Menu
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11Keys::keyCode(c.xKey), c.keyCode) << int(c.xKey);
        EXPECT_EQ(X11Keys::xKeyCode(c.keyCode), c.xKey) << c.keyCode;
    }
    EXPECT_FALSE(X11Keys::keyCode(8));    // no key
    EXPECT_FALSE(X11Keys::xKeyCode(63));  // fn has no key here
    // Every code comes back to its key.
    for (int x = 8; x < 256; ++x) {
        if (auto code = X11Keys::keyCode(static_cast<std::uint8_t>(x))) {
            EXPECT_EQ(X11Keys::xKeyCode(*code), x) << x;
        }
    }
}

TEST(X11Keys, ModifierKeysGoBySymbolAndGiveTheirFlags) {
    struct Case {
        std::uint32_t keysym;
        std::uint16_t keyCode;
        std::uint64_t flag;
    } cases[] = {
        {XKB_KEY_Shift_L, 56, 0x20000},   {XKB_KEY_Shift_R, 60, 0x20000},
        {XKB_KEY_Control_L, 59, 0x40000}, {XKB_KEY_Control_R, 62, 0x40000},
        {XKB_KEY_Alt_L, 58, 0x80000},     {XKB_KEY_ISO_Level3_Shift, 61, 0x80000},
        {XKB_KEY_Super_L, 55, 0x100000},  {XKB_KEY_Super_R, 54, 0x100000},
        {XKB_KEY_Caps_Lock, 57, 0x10000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11Keys::modifierKeyCode(c.keysym), c.keyCode) << c.keysym;
        EXPECT_EQ(X11Keys::flagOfModifierKey(c.keyCode), c.flag) << c.keyCode;
    }
    EXPECT_FALSE(X11Keys::modifierKeyCode(XKB_KEY_a));
    EXPECT_FALSE(X11Keys::isModifierKeyCode(48));
}

TEST(X11Keys, AChordIsHeldUnderEveryLockVariant) {
    const std::uint16_t hyper = X11Keys::xModifiers(0x1E0000);
    EXPECT_EQ(hyper, X11Keys::kShiftMask | X11Keys::kControlMask | X11Keys::kMod1Mask |
                         X11Keys::kMod4Mask);
    EXPECT_EQ(X11Keys::lockVariants(hyper),
              (std::vector<std::uint16_t>{
                  hyper, std::uint16_t(hyper | X11Keys::kLockMask),
                  std::uint16_t(hyper | X11Keys::kMod2Mask),
                  std::uint16_t(hyper | X11Keys::kLockMask | X11Keys::kMod2Mask)}));
    // A chord that names Caps Lock needs it: only Num Lock varies.
    const std::uint16_t caps = X11Keys::xModifiers(0x10000 | 0x40000);
    EXPECT_EQ(X11Keys::lockVariants(caps),
              (std::vector<std::uint16_t>{caps, std::uint16_t(caps | X11Keys::kMod2Mask)}));
}

// This test verifies the server's milliseconds on the uptime clock: the first event sets the
// offset, a quicker read lowers it, wraps of the 32 bits and jumps of the server's clock.
TEST(X11ServerTime, ServerStampsBecomeUptimeSeconds) {
    ServerTime time;
    EXPECT_DOUBLE_EQ(time.toUptime(5000, 100.0), 100.0);
    // 250 ms later by the server, read 300 ms later: the read was 50 ms late.
    EXPECT_DOUBLE_EQ(time.toUptime(5250, 100.3), 100.25);
    // An event stamped before the last, read now, keeps its order.
    EXPECT_DOUBLE_EQ(time.toUptime(5200, 100.31), 100.2);
    // Read sooner than the first was: the offset moves back to it.
    EXPECT_DOUBLE_EQ(time.toUptime(6000, 100.9), 100.9);
    EXPECT_DOUBLE_EQ(time.toUptime(6100, 101.2), 101.0);

    ServerTime wrapping;
    wrapping.toUptime(0xFFFFFF00u, 50.0);
    EXPECT_NEAR(wrapping.toUptime(0x00000100u, 50.6), 50.512, 1e-9);

    ServerTime restarted;
    restarted.toUptime(900000, 10.0);
    EXPECT_DOUBLE_EQ(restarted.toUptime(1000, 20.0), 20.0) << "the server's clock went back";
    EXPECT_DOUBLE_EQ(restarted.toUptime(1500, 20.6), 20.5);
}

// This test verifies screens from monitors: the primary first with its origin at zero, the others
// measured from its bottom left (y up), the work area cutting visible frames, scale 1, and 60
// frames per second where the server tells none; and points turned between the coordinates.
TEST(X11Geometry, MonitorsBecomeScreensFromThePrimarysBottomLeft) {
    const std::vector<Monitor> monitors{
        {Rect(0, 0, 1280, 1024), false, 70, 75.02},
        {Rect(1280, 200, 1920, 1080), true, 71, 0},
    };
    const auto laid = screensOf(monitors, Rect(0, 30, 3200, 1250));
    ASSERT_EQ(laid.screens.size(), 2u);
    const Screen& primary = laid.screens[0];
    EXPECT_EQ(primary.frame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(primary.visibleFrame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(primary.displayID, 71u);
    EXPECT_EQ(primary.maximumFramesPerSecond, 60);
    EXPECT_EQ(primary.backingScaleFactor, 1);
    const Screen& left = laid.screens[1];
    EXPECT_EQ(left.frame, Rect(-1280, 256, 1280, 1024));
    EXPECT_EQ(left.visibleFrame, Rect(-1280, 256, 1280, 994)) << "a panel across its top";
    EXPECT_EQ(left.maximumFramesPerSecond, 75);

    const Layout& layout = laid.layout;
    EXPECT_EQ(layout.toDisplay({1380, 300}), Point(100, 100));
    EXPECT_EQ(layout.displayToRoot({100, 100}), Point(1380, 300));
    EXPECT_EQ(layout.toGlobal({1380, 300}), Point(100, 980));
    EXPECT_EQ(layout.globalToRoot(Rect(100, 880, 50, 100)), Rect(1380, 300, 50, 100));
    EXPECT_EQ(layout.toGlobal(Rect(1380, 300, 50, 100)), Rect(100, 880, 50, 100));

    // Without a primary the first monitor is the primary; without monitors there are no screens.
    EXPECT_EQ(screensOf({{Rect(0, 0, 800, 600), false, 1, 0}}, std::nullopt).screens[0].frame,
              Rect(0, 0, 800, 600));
    EXPECT_TRUE(screensOf({}, std::nullopt).screens.empty());
}

}  // namespace
}  // namespace platform::x11
