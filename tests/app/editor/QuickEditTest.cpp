// The quick edit window beside the ring: where it stands, commit and cancel closing it without
// asking, Escape asking first, the library picker closing with it, and a present while open.

#include <gtest/gtest.h>

#include "Kestramond/editor/QuickEditWindowController.h"
#include "Kestramond/library/panel/LibraryPickerWindowController.h"
#include "Kestramond/log/StandInCalls.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/testing/WindowSnapshot.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Rect;
using platform::testing::Probe;
using platform::testing::tag;

class QuickEditTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        pill = SliceConfig::blank(platform::Uuid::random());
        pill.label = "Copy";
        pill.hotkey = "cmd+c";
    }
    QuickEditWindowController& quick() { return QuickEditWindowController::shared(); }
    void present(const SliceConfig& slice, double leftEdge = 300, double centerY = 500) {
        quick().present(
            slice, leftEdge, centerY, nullptr, [this] { calls.push_back("children"); },
            [this](const SliceConfig& p) { calls.push_back("save " + p.label); },
            [this](const SliceConfig& p) { calls.push_back("live " + p.label); },
            [this] { calls.push_back("closed"); });
    }
    Probe form() {
        quick().hostView->updateNow();
        return Probe(*quick().hostView);
    }
    std::size_t activations() { return journal().effects<platform::sim::OwnAppActivated>().size(); }

    SliceConfig pill;
    std::vector<std::string> calls;
};

// This test verifies the window and where it stands: a chrome-less, movable card at level 102,
// its left edge at the given x and its middle at the given y; a left edge left of the visible
// frame is kept 8 points inside; a window taller than the visible frame less 16 points has its top
// 8 points below the visible top and runs out at the bottom.
TEST_F(QuickEditTest, PlacementIsClampedIntoTheVisibleFrame) {
    present(pill, 300, 500);
    ZonePanel& window = *quick().panel;
    EXPECT_TRUE(window.titleHidden());
    EXPECT_TRUE(window.titlebarAppearsTransparent());
    EXPECT_TRUE(window.isMovableByWindowBackground());
    EXPECT_EQ(window.level(), 102);
    EXPECT_EQ(window.styleMask(), 0x8003u);
    EXPECT_EQ(window.collectionBehavior(), 0x101u);
    EXPECT_TRUE(window.isKeyWindow());
    const platform::Size fit = quick().hostView->fittingSize();
    EXPECT_EQ(window.frame(), (Rect{300, 500 - fit.height / 2, fit.width, fit.height}));
    platform::testing::snapshotWindowPng(window, "quick-edit", 2, "editor");

    const Rect visible = platform::Screen::main()->visibleFrame;
    present(pill, visible.minX() - 50, 500);
    EXPECT_EQ(window.frame().minX(), visible.minX() + 8);

    desktop().setScreens(
        {platform::sim::SimScreen{{0, 0, 1200, fit.height + 4}, {0, 0, 1200, fit.height + 4}, 2}});
    present(pill, 300, 0);
    EXPECT_EQ(window.frame().maxY(), fit.height + 4 - 8);
    EXPECT_LT(window.frame().minY(), 0);
}

// This test verifies commit and cancel: Save stores the pill and the window closes without
// asking, then `onClosed` runs once; Cancel discards first; after a close the next open builds a
// new window.
TEST_F(QuickEditTest, CommitAndCancelCloseWithoutAsking) {
    int asked = 0;
    quick().onConfirmClose = [&asked](std::function<void()>) { ++asked; };
    present(pill);
    ZonePanel* first = quick().panel.get();
    EXPECT_TRUE(form().find(tag("save")).isDisabled()) << "nothing changed yet";
    form()
        .find(platform::testing::control(ui::ControlInfo::Kind::textField))
        .control()
        ->text.set("Copy all");
    EXPECT_EQ(calls, std::vector<std::string>{"live Copy all"});
    calls.clear();
    form().find(tag("save")).press();
    EXPECT_EQ(calls, (std::vector<std::string>{"save Copy all", "closed"}));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(quick().panel);
    EXPECT_FALSE(quick().onConfirmClose) << "cleared with the close";

    calls.clear();
    quick().onConfirmClose = [&asked](std::function<void()>) { ++asked; };
    quick().onDiscard = [this] { calls.push_back("discard"); };
    present(pill);
    runUntilIdle();
    EXPECT_NE(quick().panel.get(), first) << "never warm";
    form().find(tag("cancel")).press();
    EXPECT_EQ(calls, (std::vector<std::string>{"discard", "closed"}));
    EXPECT_EQ(asked, 0);
}

// This test verifies Escape: with `onConfirmClose` set the window stays until the continuation
// runs; a present while open swaps the form in the same window without activating again.
TEST_F(QuickEditTest, EscapeAsksAndPresentWhileOpenSwapsTheForm) {
    std::function<void()> go;
    quick().onConfirmClose = [&go](std::function<void()> next) { go = std::move(next); };
    present(pill);
    ZonePanel* window = quick().panel.get();
    const std::size_t activated = activations();

    SliceConfig other = SliceConfig::blank(platform::Uuid::random());
    other.label = "Paste";
    present(other);
    EXPECT_EQ(quick().panel.get(), window);
    EXPECT_EQ(activations(), activated);
    EXPECT_EQ(form().find(platform::testing::control(ui::ControlInfo::Kind::textField)).value(),
              "Paste");

    window->cancelOperation();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(go);
    go();
    EXPECT_FALSE(quick().panel);
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
}

// This test verifies the library template button: the picker opens beside the window, and
// closing the quick window closes the picker too.
TEST_F(QuickEditTest, TheLibraryPickerClosesWithTheWindow) {
    present(pill);
    const Rect frame = quick().panel->frame();
    form().find(tag("libraryButton")).press();
    ASSERT_TRUE(LibraryPickerWindowController::shared().panel);
    EXPECT_EQ(LibraryPickerWindowController::shared().panel->frame().origin,
              LibraryPickerWindowController::origin({460, 520}, frame));
    quick().panel->close();
    EXPECT_FALSE(LibraryPickerWindowController::shared().panel);
}

}  // namespace
}  // namespace kestramond::testing
