#include <gtest/gtest.h>

#include "../menu/OpenRingFixture.h"
#include "Kestramond/arrange/columns/ArrangeNavPanel.h"
#include "Kestramond/arrange/columns/ArrangeSidePanels.h"
#include "Kestramond/arrange/columns/TrayPanel.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/windows/ArrangeColumnWindow.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/drawing/Layer.h"

namespace kestramond::testing {
namespace {

using platform::Rect;

class ArrangeColumns : public OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        RadialMenuController::setShared(ring.get());
    }
    void TearDown() override {
        RadialMenuController::setShared(nullptr);
        OpenRingFixture::TearDown();
    }
    static Rect visible() { return platform::Screen::main()->visibleFrame; }
    static ZonePanel& nav() { return *ArrangeNavPanel::shared().panel; }
    static ZonePanel& tray() { return *TrayPanel::shared().panel; }
    static ZonePanel& column() { return *PillLibraryPanel::shared().panel; }
    // Shown: ordered in, opaque once the fade ended, taking clicks.
    static bool up(const ZonePanel& panel) {
        return panel.isVisible() && panel.alphaValue() > 0.99 && !panel.ignoresMouseEvents();
    }
    // Parked: still ordered in, transparent and letting clicks through.
    static bool parked(const ZonePanel& panel) {
        return panel.isVisible() && panel.alphaValue() < 0.01 && panel.ignoresMouseEvents();
    }
    static void setPillSize(double size) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.appearance.pillSize = size;
        ConfigManager::shared().save(std::move(copy));
    }
    const std::vector<Rect>& veil() { return ring->backdropWindow().sideColumns; }
};

// This test verifies the fallback frames (the navigator 16 pt in from the left of the visible
// frame, the tray 16 pt left of the library column, both 400 tall and centred), the tray's width
// from the pill size, and that the arranged ring's flank replaces both.
TEST_F(ArrangeColumns, FramesFollowThePillSizeAndTheFlank) {
    const Rect v = visible();
    EXPECT_EQ(ArrangeSidePanels::navigatorFrame(std::nullopt),
              (Rect{v.minX() + 16, v.midY() - 200, 224, 400}));
    for (const auto& [size, width] : std::vector<std::pair<double, double>>{
             {60, 100}, {40, 80}, {20, 80}}) {
        SCOPED_TRACE(size);
        setPillSize(size);
        const Rect library = PillLibraryPanel::columnFrame(std::nullopt);
        EXPECT_EQ(TrayPanel::width(), width);
        EXPECT_EQ(ArrangeSidePanels::trayFrame(std::nullopt),
                  (Rect{library.minX() - width - 16, library.midY() - 200, width, 400}));
    }
    ArrangeSidePanels::flankCards = ArrangeSidePanels::Flank{{100, 200, 224, 300}, {900, 210, 80, 280}};
    EXPECT_EQ(ArrangeSidePanels::navigatorFrame(std::nullopt), (Rect{100, 200, 224, 300}));
    EXPECT_EQ(ArrangeSidePanels::trayFrame(std::nullopt), (Rect{900, 210, 80, 280}));
}

// This test verifies the prewarm: each column is built once, as a floating, non-activating,
// shadowless dark panel on every space, parked at its frame at alpha 0 letting clicks through.
TEST_F(ArrangeColumns, PrewarmParksEachColumnOnce) {
    TrayPanel::shared().prewarm();
    ArrangeNavPanel::shared().prewarm();
    ZonePanel* first = &nav();
    ArrangeNavPanel::shared().prewarm();
    EXPECT_EQ(&nav(), first);
    for (ZonePanel* panel : {&nav(), &tray()}) {
        EXPECT_TRUE(parked(*panel));
        EXPECT_EQ(panel->level(), 102);
        EXPECT_EQ(panel->collectionBehavior(), 257u);
        EXPECT_FALSE(panel->hasShadow());
        EXPECT_FALSE(panel->isOpaque());
        EXPECT_FALSE(panel->canBecomeMain());
        EXPECT_TRUE(panel->styleMask() & platform::StyleMask::nonactivatingPanel);
        EXPECT_EQ(panel->appearance(), platform::drawing::Appearance::darkAqua());
        EXPECT_TRUE(StationarySpace::isPinned(*panel));
    }
    EXPECT_EQ(nav().frame(), ArrangeSidePanels::navigatorFrame(std::nullopt));
    EXPECT_EQ(tray().frame(), ArrangeSidePanels::trayFrame(std::nullopt));
}

// This test verifies showing with the library: the navigator and the tray fade in at their
// frames, the library column shows, the tray says where it stands, and the veil keeps the
// navigator, the full-height library column and the tray clear; a second show only refreshes
// the library's rows.
TEST_F(ArrangeColumns, ShowingTwiceOnlyRefreshesTheLibrary) {
    ArrangeSidePanels::show(*model, std::nullopt, true);
    advance(0.3);
    EXPECT_TRUE(up(nav()));
    EXPECT_TRUE(up(tray()));
    EXPECT_EQ(nav().frame(), ArrangeSidePanels::navigatorFrame(std::nullopt));
    EXPECT_EQ(PillLibraryPanel::shared().openCount(), 1);
    EXPECT_TRUE(up(column()));
    const Rect trayFrame = tray().frame();
    const Rect library = PillLibraryPanel::columnFrame(std::nullopt);
    char line[120];
    std::snprintf(line, sizeof line, "[TRAY] strip shown x=%.0f w=%.0f (library x=%.0f) — 0 pills",
                  trayFrame.minX(), trayFrame.width(), library.minX());
    EXPECT_EQ(logged(line).size(), 1u);
    const platform::Screen screen = *platform::Screen::main();
    EXPECT_EQ(veil(), (std::vector<Rect>{nav().frame(),
                                         {library.minX(), screen.frame.minY(), library.width(),
                                          screen.visibleFrame.maxY() - screen.frame.minY()},
                                         trayFrame}));

    advance(1);
    ArrangeSidePanels::show(*model, std::nullopt, true);
    for (platform::Window* column : {static_cast<platform::Window*>(&nav()),
                                     static_cast<platform::Window*>(&tray())})
        EXPECT_FALSE(column->contentView()->layer() &&
                     column->contentView()->layer()->animation("fade"))
            << "nothing fades again";
    EXPECT_EQ(PillLibraryPanel::shared().openCount(), 1) << "the column only refreshes";
    EXPECT_TRUE(PillLibraryPanel::shared().isShowing);
    EXPECT_EQ(logged("[TRAY] strip shown").size(), 1u);
    EXPECT_TRUE(up(nav()));
}

// This test verifies a show without the library after one with it: the library goes, the tray
// fades out but stays ordered in, and the veil keeps only the navigator clear.
TEST_F(ArrangeColumns, ShowingWithoutTheLibraryTakesItAndTheTrayAway) {
    ArrangeSidePanels::show(*model, std::nullopt, true);
    advance(0.3);
    ArrangeSidePanels::show(*model, std::nullopt, false);
    advance(0.3);
    EXPECT_FALSE(PillLibraryPanel::shared().isShowing);
    EXPECT_TRUE(parked(column()));
    EXPECT_TRUE(parked(tray()));
    EXPECT_TRUE(up(nav()));
    EXPECT_EQ(veil(), (std::vector<Rect>{nav().frame()}));
}

// This test verifies hiding: nothing changes while a reopen is held; afterwards every column
// fades to alpha 0, stays ordered in letting clicks through, and the veil's list empties. A
// later show brings a parked navigator back.
TEST_F(ArrangeColumns, HideFadesEveryColumnUnlessAReopenHoldsThem) {
    ArrangeSidePanels::show(*model, std::nullopt, true);
    advance(0.3);
    ArrangeSidePanels::heldForReopen = true;
    ArrangeSidePanels::hide();
    advance(0.3);
    EXPECT_TRUE(up(nav()));
    EXPECT_TRUE(up(tray()));
    EXPECT_EQ(veil().size(), 3u);
    EXPECT_TRUE(up(column()));

    ArrangeSidePanels::heldForReopen = false;
    ArrangeSidePanels::hide();
    advance(0.3);
    EXPECT_TRUE(parked(nav()));
    EXPECT_TRUE(parked(tray()));
    EXPECT_TRUE(veil().empty());
    EXPECT_TRUE(parked(column()));
    EXPECT_FALSE(PillLibraryPanel::shared().isShowing);

    ArrangeSidePanels::show(*model, std::nullopt, false);
    advance(0.3);
    EXPECT_TRUE(up(nav()));
}

// This test verifies the column recipe's slides: a slide in starts `distance` out and comes to
// rest while the column fades in; a slide out leaves it ordered in, transparent and
// click-through; a fade in takes any slide back to rest.
TEST_F(ArrangeColumns, SlidesNeverOrderAColumnOut) {
    std::shared_ptr<ZonePanel> column = ArrangeColumnWindow::make(300, platform::ui::Text("x"));
    auto slideX = [&] {
        return column->contentView()->layer()->presentation()->transform().m41;
    };
    const Rect frame{1000, 100, 300, 700};
    ArrangeColumnWindow::slideIn(*column, frame, 316);
    EXPECT_EQ(column->frame(), frame);
    EXPECT_TRUE(column->isVisible());
    EXPECT_NEAR(slideX(), 316, 1e-9);
    advance(0.3);
    EXPECT_NEAR(slideX(), 0, 1e-9);
    EXPECT_NEAR(column->alphaValue(), 1, 1e-9);
    EXPECT_FALSE(column->ignoresMouseEvents());

    ArrangeColumnWindow::slideOut(*column, 316);
    advance(0.3);
    EXPECT_NEAR(slideX(), 316, 1e-9);
    EXPECT_TRUE(column->isVisible());
    EXPECT_NEAR(column->alphaValue(), 0, 1e-9);
    EXPECT_TRUE(column->ignoresMouseEvents());

    ArrangeColumnWindow::fadeIn(*column, frame);
    EXPECT_EQ(column->contentView()->layer()->animation("slide"), nullptr);
    advance(0.3);
    EXPECT_NEAR(column->alphaValue(), 1, 1e-9);
}

}  // namespace
}  // namespace kestramond::testing
