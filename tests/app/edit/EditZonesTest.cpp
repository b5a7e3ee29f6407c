// The ring panel's moves and the editor's place on screen: a short move jumps the window and
// springs its content after it, a long one carries the window on the frame clock, only the
// latest move completes; the pointer's glide home; the editor's focus and its click zones.

#include <gtest/gtest.h>

#include <numbers>

#include "EditFixture.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/drawing/Layer.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

class EditZones : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        openStored(pills(3));
        withFrameClock();
        ring->panel()->setFrame(kBig, false);
    }
    platform::Point centre() const {
        return {ring->panel()->frame().midX(), ring->panel()->frame().midY()};
    }
    const platform::drawing::LayerAnimation* glide() {
        return ring->panel()->contentView()->layer()->animation("glide");
    }
    static constexpr platform::Rect kBig{100, 0, 1000, 1000};
};

// This test verifies the two kinds of move of a 1000 pt panel: 150 pt glides the content layer
// (the window is there at once) on a spring of ω = 4π, ζ = 1 for response 0.5, damping 1; 200 pt
// carries the window on the frame clock. The trigger engine has the new frame before either runs.
TEST_F(EditZones, AShortMoveGlidesTheLayerAndALongOneCarriesTheWindow) {
    const platform::Point start = centre();
    int done = 0;
    edit().movePanelTo(start + platform::Point{150, 0}, true, [&] { ++done; }, 0.5, 1);
    EXPECT_EQ(centre(), start + platform::Point(150, 0));
    ASSERT_TRUE(glide());
    ASSERT_TRUE(glide()->basic()->spring);
    EXPECT_NEAR(glide()->basic()->spring->stiffness, 16 * std::numbers::pi * std::numbers::pi,
                1e-9);
    EXPECT_NEAR(glide()->basic()->spring->damping, 8 * std::numbers::pi, 1e-9);
    const double inset = ring->arrangeMode().arrangeHeadroomInset();
    EXPECT_EQ(engine.menuHitFrame(), ring->panel()->frame().insetBy(inset, inset));
    advance(2);
    EXPECT_EQ(done, 1);

    const platform::Point from = centre();
    edit().movePanelTo(from + platform::Point{0, 200}, true, [&] { ++done; }, 0.5, 1);
    EXPECT_FALSE(glide());
    EXPECT_EQ(centre(), from);
    EXPECT_EQ(engine.menuHitFrame().midY(), from.y + 200);
    advance(0.1);
    EXPECT_GT(centre().y, from.y);
    EXPECT_LT(centre().y, from.y + 200);
    advance(3);
    EXPECT_EQ(centre(), from + platform::Point(0, 200));
    EXPECT_EQ(done, 2);
}

// This test verifies that of two moves in quick succession only the second completes, on either
// path, and that a move without animation completes before it returns.
TEST_F(EditZones, OnlyTheLatestMoveCompletes) {
    for (const double step : {100.0, 300.0}) {
        SCOPED_TRACE(step);
        const platform::Point start = centre();
        int first = 0, second = 0;
        edit().movePanelTo(start + platform::Point{step, 0}, true, [&] { ++first; }, std::nullopt,
                           std::nullopt);
        advance(0.05);
        edit().movePanelTo(start, true, [&] { ++second; }, std::nullopt, std::nullopt);
        advance(3);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(centre(), start);
    }
    bool done = false;
    edit().movePanelTo(centre() + platform::Point{40, 40}, false, [&] { done = true; },
                       std::nullopt, std::nullopt);
    EXPECT_TRUE(done);
}

// This test verifies the glide home: within 4 pt it only logs, farther it brings the pointer home.
TEST_F(EditZones, TheGlideHomeMovesThePointerOnlyWhenItIsAway) {
    const platform::Point home = centre();
    pointerAt(home + platform::Point{3, 0});
    edit().glideHandHome(home, "test");
    EXPECT_EQ(logged("[GLIDE] hand home d=(-3,0)").size(), 1u);
    advance(0.5);
    EXPECT_EQ(desktop().pointer(), home + platform::Point(3, 0));

    pointerAt(home + platform::Point{80, -60});
    edit().glideHandHome(home, "escape key");
    advance(0.5);
    EXPECT_NEAR(desktop().pointer().x, home.x, 1);
    EXPECT_NEAR(desktop().pointer().y, home.y, 1);
}

// This test verifies the editor's focus: it fades the ring out and back (the return one main-queue
// turn later), with no side column to bring back; and the editor's zones list the visible zone
// panels for the trigger engine.
TEST_F(EditZones, TheFocusFadesTheRingAndTheZonesListTheEditorWindows) {
    edit().enterEditorFocus();
    EXPECT_TRUE(engine.editorOverRing.load());
    EXPECT_EQ(logged("[EDITORFOCUS] the pill editor stands alone — ring faded, library was not "
                     "shown")
                  .size(),
              1u);
    advance(0.3);
    EXPECT_EQ(ring->panel()->alphaValue(), 0);
    edit().enterEditorFocus();
    EXPECT_EQ(logged("[EDITORFOCUS]").size(), 1u);
    edit().leaveEditorFocus();
    EXPECT_FALSE(engine.editorOverRing.load());
    advance(0.3);
    EXPECT_EQ(ring->panel()->alphaValue(), 1);

    ZonePanel editor({60, 60, 300, 200}, 0, platform::BackingStore::buffered, false);
    editor.orderFront();
    edit().refreshEditorNoConsumeZone();
    EXPECT_TRUE(engine.inEditorZone({100, 100}));
    EXPECT_FALSE(engine.inEditorZone({600, 600}));
}

}  // namespace
}  // namespace kestramond::testing
