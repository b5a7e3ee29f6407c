// Titled windows on a Wayland desktop: on a headless Sway of the test's own, an idle titled
// window is drawn no more while other work turns the run loop, and what changes in it is still
// drawn and committed (build/snapshots/wayland/idle-titled-bumped.png). A titled window made key
// while the ring's catcher holds the keyboard (the editor opened in arrange mode) takes the keys
// typed meanwhile. A titled window is drawn at its screen's scale.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/appkit/Window.h"
#include "Platform/drawing/Image.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/NativeView.h"
#include "Platform/ui/View.h"
#include "Platform/wayland/WaylandDesktop.h"
#include "Platform/wayland/WaylandInput.h"
#include "Platform/wayland/WaylandLayers.h"
#include "Platform/wayland/WaylandSeat.h"
#include "Platform/wayland/WaylandTitled.h"
#include "tests/platform/wayland/WaylandFixture.h"

namespace platform::wayland {
namespace {

constexpr double kTitledDeadline = 30;

// A titled window's content showing a count that `bump` raises without any input, as a view fed
// by a timer or a file watcher would.
struct TitledCounter {
    int count = 0;
    std::shared_ptr<ui::HostingView> host = std::make_shared<ui::HostingView>(view());
    ui::View view() const { return ui::Text("Count " + std::to_string(count)).frame(360, 120); }
    void bump() {
        ++count;
        host->setRootView(view());
    }
};

// The text of the keys typed into it.
class TitledKeysRecorder final : public ui::NativeView {
public:
    std::string typed;
    bool keyDown(const ui::KeyPress& key) override {
        typed += key.characters;
        return true;
    }
};

class WaylandTitledTest : public WaylandFixture {
protected:
    // Turns the main run loop `turns` times with work of its own (another window's frame clock, a
    // queue's blocks), no input among it.
    void turn(int turns) {
        // Held by the blocks: the last one asked for runs after this returns.
        auto done = std::make_shared<int>(0);
        waitUntil(
            [&] {
                MainQueue::async([done] { ++*done; });
                return *done >= turns;
            },
            kTitledDeadline);
    }
};

TEST_F(WaylandTitledTest, AnIdleTitledWindowIsDrawnNoMoreWhileOtherWorkTurnsTheLoop) {
    TitledCounter counter;
    Window window({0, 0, 360, 120}, StyleMask::titled, BackingStore::buffered, false);
    window.setTitle("Counting");
    window.setContentView(counter.host);
    window.makeKeyAndOrderFront();
    TitledWindows& titled = desktop_->titledWindows();
    ASSERT_TRUE(waitUntil([&] { return titled.shows(window.windowNumber()); }, kTitledDeadline));
    ASSERT_TRUE(waitUntil([&] { return window.isKeyWindow(); }, kTitledDeadline))
        << "the window takes the keyboard";
    runUntilIdle();

    const std::uint64_t drawn = titled.drawings(), committed = titled.commits();
    turn(60);
    EXPECT_EQ(titled.drawings(), drawn) << "turns that change nothing in it draw nothing";
    EXPECT_EQ(titled.commits(), committed);

    // What changes in it is still drawn and committed.
    counter.bump();
    EXPECT_TRUE(waitUntil([&] { return titled.commits() > committed; }, kTitledDeadline))
        << "the new count reaches the compositor";
    EXPECT_GT(titled.drawings(), drawn);
    runUntilIdle();
    std::optional<drawing::Bitmap> screen = sway_->screen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(drawing::Image::fromBitmap(std::move(*screen), 1, "idle titled bumped")
                    .writePng(platform::testing::snapshotPath("idle-titled-bumped", "wayland")));
    window.orderOut();
    runUntilIdle();
}

// This test verifies a titled window on a screen of two pixels a point is drawn at two (sharp,
// not stretched by the compositor), and at one again once the screen is back at one
// (build/snapshots/wayland/titled-at-scale-2.png).
TEST_F(WaylandTitledTest, ATitledWindowIsDrawnAtTheScaleOfItsScreen) {
    ASSERT_TRUE(sway_->message({"output", "*", "scale", "2"}));
    TitledCounter counter;
    Window window({0, 0, 360, 120}, StyleMask::titled, BackingStore::buffered, false);
    window.setTitle("Sharp");
    window.setContentView(counter.host);
    window.makeKeyAndOrderFront();
    TitledWindows& titled = desktop_->titledWindows();
    const int number = window.windowNumber();
    EXPECT_TRUE(waitUntil([&] { return titled.shows(number) && titled.drawnScale(number) == 2; },
                          kTitledDeadline))
        << "drawn at " << titled.drawnScale(number);
    runUntilIdle();
    // Sway shows it once it has the window's first buffer at that scale: a row through its middle
    // is mostly the window's, not the desktop's.
    std::optional<drawing::Bitmap> screen;
    const auto windowShows = [&] {
        screen = sway_->screen();
        if (!screen) return false;
        const int y = screen->height / 2 + screen->height / 10;
        int window = 0;
        for (int x = 0; x < screen->width; ++x)
            if (screen->at(x, y) != screen->at(4, screen->height - 4)) ++window;
        return window > screen->width / 4;
    };
    EXPECT_TRUE(waitUntil(windowShows, kTitledDeadline)) << "the window does not show";
    if (screen) {
        EXPECT_TRUE(drawing::Image::fromBitmap(std::move(*screen), 2, "titled at scale 2")
                        .writePng(platform::testing::snapshotPath("titled-at-scale-2", "wayland")));
    }
    ASSERT_TRUE(sway_->message({"output", "*", "scale", "1"}));
    EXPECT_TRUE(waitUntil([&] { return titled.drawnScale(number) == 1; }, kTitledDeadline))
        << "drawn at " << titled.drawnScale(number);
    window.orderOut();
    runUntilIdle();
}

TEST_F(WaylandTitledTest, ATitledWindowMadeKeyOverTheOpenRingTakesTheKeysTheCatcherReads) {
    WaylandInput& input = desktop_->input();
    // The ring opens: its catcher takes the keyboard.
    input.setExclusive(true);
    ASSERT_TRUE(catcherHoldsKeyboard(kTitledDeadline));

    // The editor opens over it, key.
    auto recorder = std::make_shared<TitledKeysRecorder>();
    Window editor({0, 0, 360, 120}, StyleMask::titled, BackingStore::buffered, false);
    editor.setTitle("Editor");
    editor.setContentView(recorder);
    editor.makeKeyAndOrderFront();
    ASSERT_TRUE(waitUntil([&] { return desktop_->titledWindows().shows(editor.windowNumber()); },
                          kTitledDeadline));
    // Mapped under the catcher, it may have lost the key state (the compositor's focus passing
    // over it): made key again.
    runUntilIdle();
    editor.makeKeyWindow();
    ASSERT_TRUE(editor.isKeyWindow());

    ASSERT_TRUE(hand_->type({KEY_H, KEY_E, KEY_L, KEY_L, KEY_O}));
    EXPECT_TRUE(waitUntil([&] { return recorder->typed == "hello"; }, kTitledDeadline))
        << "typed: " << recorder->typed;
    input.setExclusive(false);
    editor.orderOut();
    runUntilIdle();
}

}  // namespace
}  // namespace platform::wayland
