// Nothing of ours shows a picture of the past over programs the user works with, on an X server
// without a compositing manager (openbox managing the windows): opened from arrange mode, the
// pill editor shows, no full-screen window of ours stays mapped, and a window another program
// moves (wmctrl) shows where it went, the wallpaper where it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "Platform/testing/Probe.h"
#include "Platform/x11/testing/XPrograms.h"
#include "tests/app/x11_realprocess/X11RealProcessFixture.h"

namespace kestramond::realx11 {
namespace {

using platform::drawing::Bitmap;

class X11SeeThroughTest : public X11RealProcessFixture {
protected:
    // Ours that cover the whole screen, mapped.
    std::vector<Client::Shown> fullScreenOfOurs() {
        std::vector<Client::Shown> out;
        for (const auto& shown : client().mappedWindows())
            if (shown.overrideRedirect && shown.name.starts_with("Kestramond") &&
                shown.root == platform::Rect(0, 0, 1920, 1080))
                out.push_back(shown);
        return out;
    }
    bool titled(const std::string& title) {
        return waitUntil(
            [&] {
                const auto all = platform::x11::testing::toolWindows(server().display());
                return std::any_of(all.begin(), all.end(),
                                   [&](const auto& w) { return w.title == title; });
            },
            kDeadline);
    }
};

// Whether every pixel of `rect` is `rgb`.
bool seeThroughAll(const Bitmap& screen, const platform::Rect& rect, std::uint32_t rgb) {
    for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y)
        for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x)
            if ((screen.at(x, y) & 0xFFFFFFu) != rgb) return false;
    return true;
}

TEST_F(X11SeeThroughTest, TheEditorOpenedFromArrangeModeLeavesTheDesktopLive) {
    const std::string xterm = requiredTool("xterm");
    ASSERT_FALSE(xterm.empty() || requiredTool("wmctrl").empty());
    editConfiguration([](platform::Json&) {});
    std::string why;
    auto manager = platform::x11::testing::startWindowManager(server().display(), why);
    ASSERT_TRUE(manager) << why;
    ChildProgram terminal(xterm, home(), "xterm-probe",
                          {"-T", "glass-probe", "-geometry", "40x5+40+40", "-fa", "DejaVu Sans Mono",
                           "-fs", "16", "-bg", "white", "-fg", "black", "-hold", "-e",
                           "/usr/bin/printf", "%s\\n", "the desktop stays live"});
    ASSERT_TRUE(titled("glass-probe")) << "the xterm never showed";

    ChildProgram program(KESTRAMOND_EXECUTABLE, home(), "see-through");
    ASSERT_TRUE(launched(program)) << program.err();
    ASSERT_TRUE(ringParked()) << program.err();
    client().moveTo(960, 540);
    const std::optional<Client::Shown> shown = typeChordForRing();
    ASSERT_TRUE(shown) << program.err();
    ASSERT_TRUE(waitForScreen([&](Bitmap& screen) { return brightPixels(screen, shown->root) > 500; },
                              shown->root))
        << "the ring shows nothing";

    // The hub's right click: arrange mode, the ring stepping aside for the library's column.
    client().moveTo(static_cast<int>(shown->root.midX()), static_cast<int>(shown->root.midY()));
    client().button(3, true);
    client().button(3, false);
    // Stepped aside and standing still there for a second.
    std::optional<Client::Shown> arranged;
    auto steady = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto now = ring();
            if (!now || now->root == shown->root || !arranged || now->root != arranged->root) {
                arranged = now;
                steady = std::chrono::steady_clock::now();
                return false;
            }
            return std::chrono::steady_clock::now() - steady > std::chrono::seconds(1);
        },
        kDeadline))
        << "no arrange mode: " << program.err();
    // The empty seat right of the hub, on the outer orbit: its "+" opens the editor.
    const int seatX = static_cast<int>(arranged->root.midX()) + 215;
    const int seatY = static_cast<int>(arranged->root.midY());
    ASSERT_TRUE(waitForScreen([&](Bitmap& screen) {
        return brightPixels(screen, platform::Rect(seatX - 12, seatY - 12, 24, 24)) > 0;
    })) << "no empty seat's + right of the hub";
    client().moveTo(seatX, seatY);
    client().button(1, true);
    client().button(1, false);
    ASSERT_TRUE(titled("Add Pill")) << program.err();
    EXPECT_TRUE(noRing());
    std::string covering;
    EXPECT_TRUE(waitUntil(
        [&] {
            covering.clear();
            for (const auto& each : fullScreenOfOurs()) covering += " " + each.name;
            return covering.empty();
        },
        kDeadline))
        << "mapped over the whole screen:" << covering;

    // Another program moves the xterm: it shows where it went, the wallpaper where it was.
    ASSERT_TRUE(platform::x11::testing::runXTool(
        {"wmctrl", "-r", "glass-probe", "-e", "0,40,760,-1,-1"}, server().display()));
    const platform::Rect was(60, 60, 300, 60), now(60, 790, 300, 40);
    Bitmap last;
    EXPECT_TRUE(waitForScreen([&](Bitmap& screen) {
        std::swap(last, screen);
        return seeThroughAll(last, was, 0x3A4A5C) && brightPixels(last, now) > now.width() * now.height() / 2;
    })) << "the screen does not show the xterm moved";
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(last, 1, "editor from arrange mode")
                    .writePng(platform::testing::snapshotPath("editor-from-arrange", "x11")));
    quit(program);
}

}  // namespace
}  // namespace kestramond::realx11
