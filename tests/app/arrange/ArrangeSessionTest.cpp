// The arrange session's edges and what runs while it lasts: entering and leaving, the glide to
// the free centre with its flank and bar shift, the side columns' delayed arrival, the hand room,
// the folder badge, the drawn flight and the developer switch.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSessionState.h"
#include "Kestramond/arrange/columns/ArrangeNavPanel.h"
#include "Kestramond/arrange/columns/ArrangeSidePanels.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/Probe.h"

namespace kestramond::testing {
namespace {

class ArrangeSession : public ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        RadialMenuController::setShared(ring.get());
    }
    void TearDown() override {
        RadialMenuController::setShared(nullptr);
        ArrangeFixture::TearDown();
    }
    void arrange(bool on) { model->editArrangeMode = on; }
    platform::Point panelCentre() const {
        return {ring->panel()->frame().midX(), ring->panel()->frame().midY()};
    }
    // The columns shown with the library: the library column's shows.
    static std::size_t libraryShows() {
        return static_cast<std::size_t>(PillLibraryPanel::shared().openCount());
    }
    // The navigator stands beside the ring, taking clicks.
    static bool navigatorUp() {
        const auto& panel = ArrangeNavPanel::shared().panel;
        return panel && panel->isVisible() && !panel->ignoresMouseEvents();
    }
    platform::Rect visible() const { return platform::Screen::main()->visibleFrame; }
};

// This test verifies entering on the universal ring: the markers and the insert mode go, the
// folder mode comes back from the defaults, the ring glides left to the free centre beside the
// library column with the pointer riding along, and the columns arrive 0.32 s later; leaving
// puts the bar back and hides them at once.
TEST_F(ArrangeSession, EnteringGlidesToTheFreeCentreAndLeavingTidies) {
    openStored(pills(4));
    withFrameClock();  // the ring's glide runs on it
    platform::UserDefaults::standard().set("arrange.folderMode", true);
    model->arrangeInsertMode = true;
    model->arrangeInnerTarget = 2;
    model->arrangeSliceTarget = 1;
    pointerAt({690, 510});
    const platform::Point before = panelCentre();

    arrange(true);
    EXPECT_FALSE(model->arrangeInsertMode.peek());
    EXPECT_TRUE(model->arrangeFolderMode.peek());
    EXPECT_FALSE(model->arrangePortalsOnly.peek());
    EXPECT_EQ(model->arrangeInnerTarget.peek(), std::nullopt);
    EXPECT_EQ(model->arrangeSliceTarget.peek(), std::nullopt);
    EXPECT_TRUE(engine.arranging.load());
    EXPECT_TRUE(ring->backdropWindow().arranging);

    EXPECT_EQ(logged("[SIDE] flank hub=").size(), 1u);
    ASSERT_EQ(logged("[CLEAR] library column walls").size(), 1u);
    EXPECT_TRUE(model->editArrangeMode.peek());

    advance(0.31);
    EXPECT_EQ(libraryShows(), 0u);
    advance(0.02);
    EXPECT_EQ(libraryShows(), 1u);
    advance(0.5);  // the ring's and the pointer's glides land
    const double wall = PillLibraryPanel::columnFrame(std::nullopt).minX();
    const double freeX = visible().minX() + (wall - visible().minX()) / 2;
    EXPECT_NEAR(panelCentre().x, freeX, 0.5);
    EXPECT_NEAR(panelCentre().y, visible().midY(), 0.5);
    ASSERT_TRUE(ArrangeSidePanels::flankCards);
    EXPECT_LT(ArrangeSidePanels::flankCards->left.maxX(), panelCentre().x);
    EXPECT_GT(ArrangeSidePanels::flankCards->right.minX(), panelCentre().x);
    EXPECT_LE(ArrangeSidePanels::flankCards->right.maxX(), wall - 16);
    const platform::Point moved = panelCentre() - before;
    EXPECT_NEAR(desktop().pointer().x, 690 + moved.x, 1.5);
    EXPECT_NEAR(desktop().pointer().y, 510 + moved.y, 1.5);

    model->arrangeBarShift = 40;
    arrange(false);
    EXPECT_EQ(model->arrangeBarShift.peek(), 0);
    EXPECT_FALSE(PillLibraryPanel::shared().isShowing);
    EXPECT_FALSE(engine.arranging.load());
    EXPECT_FALSE(navigatorUp());
}

// This test verifies the compass: no library column, so the hub is its own target: neither the
// ring nor the pointer moves, the portals-only flag rises and the columns come without library.
TEST_F(ArrangeSession, TheCompassStaysPutWithoutTheLibrary) {
    openStored(pills(4));
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    const platform::Point before = panelCentre();
    arrange(true);
    advance(1);
    EXPECT_EQ(panelCentre(), before);
    EXPECT_TRUE(model->arrangePortalsOnly.peek());
    EXPECT_TRUE(navigatorUp());
    EXPECT_EQ(libraryShows(), 0u);
    EXPECT_FALSE(StandInCalls::contains("RadialMenuController.movePanelTo"));
    EXPECT_EQ(logged("[CLEAR] compass walls").size(), 1u);
}

// This test verifies that only the last of two quick changes shows the columns, and that a
// pending arrival is dropped when arrange ended meanwhile.
TEST_F(ArrangeSession, OnlyTheLastQuickToggleShowsTheColumns) {
    openStored(pills(3));
    arrange(true);
    advance(0.1);
    arrange(false);
    arrange(true);
    advance(0.25);
    EXPECT_EQ(libraryShows(), 0u);
    advance(0.1);
    EXPECT_EQ(libraryShows(), 1u);
    advance(1);
    EXPECT_EQ(libraryShows(), 1u);

    arrange(false);
    arrange(true);
    RadialMenuController::setShared(nullptr);  // the mode ends unheard: the token stays
    model->editArrangeMode = false;
    advance(1);
    EXPECT_EQ(libraryShows(), 1u) << "arrange ended before the arrival";
}

// This test verifies the folder and undo edges of entering: a folder open tucks the root
// alternates out (0) and is settled once; none open gives 1; a history of 57 steps keeps 50.
TEST_F(ArrangeSession, AFolderOpenTucksTheRootAlternatesAndTheHistoryIsTrimmed) {
    openFolder(5, 1, pills(3, "f"));
    model->editArrangeMode = false;
    const std::size_t steps =
        ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size();
    arrange(true);
    EXPECT_EQ(model->altReveal.rootOut(), 0);
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size(), steps + 1)
        << "the folder settled once";
    arrange(false);
    EXPECT_EQ(model->altReveal.rootOut(), 1);

    model->satelliteParent = std::nullopt;
    ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.assign(57, {});
    const platform::Uuid eighth = platform::Uuid::random();
    ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack[7].ref.layerID = eighth;
    arrange(true);
    EXPECT_EQ(model->altReveal.rootOut(), 1);
    ASSERT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size(), 50u);
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.front().ref.layerID,
              eighth);
}

// This test verifies that the veil follows arrange only with the glass pad.
TEST_F(ArrangeSession, TheVeilFollowsOnlyWithTheGlassPad) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad);
        editConfig([pad](RadialConfig& c) { c.appearance.glassPad = pad; });
        openStored(pills(3));
        ring->panel()->orderFront();
        arrange(true);
        advance(1);
        EXPECT_EQ(ring->backdropWindow().isUp(), pad);
        arrange(false);
        advance(1);
        EXPECT_FALSE(ring->backdropWindow().isUp());
    }
}

// This test verifies that a free centre at most 4 points away moves nothing, while the flank
// and the bar shift are still computed.
TEST_F(ArrangeSession, ANearCentreMovesNothingButStillFlanks) {
    openStored(pills(3));
    const platform::Rect v = visible();
    // A column whose free stretch centres 3 points right of the hub, at the screen's middle.
    const double wall = v.minX() + 2 * (hub().x + 3 - v.minX());
    PillLibraryPanel::shared().columnFrameOverride =
        platform::Rect{wall, v.minY(), 300, v.height()};
    ring->panel()->setFrameOrigin({kPanel.minX(), v.midY() - kPanel.height() / 2});
    const platform::Point before = panelCentre();
    ring->arrangeMode().placeArrangeRing(true, "test", ArrangeHand::followsRing);
    EXPECT_EQ(panelCentre(), before);
    EXPECT_FALSE(StandInCalls::contains("RadialMenuController.movePanelTo"));
    EXPECT_TRUE(ArrangeSidePanels::flankCards.has_value());
    EXPECT_EQ(logged("[CLEAR] test walls").size(), 1u);
}

// This test verifies the hand room: growing saves the frame once; a pick-up within the 0.8 s of
// a drop cancels the shrink and keeps the first saved frame; the shrink restores the size around
// the current centre and tells the trigger engine.
TEST_F(ArrangeSession, TheHandRoomGrowsOnceAndShrinksLate) {
    openStored(pills(3));
    ring->arrangeMode().setArrangeHeadroom(true);  // the whole panel counts as ring
    const platform::Rect normal = ring->panel()->frame();
    ring->arrangeMode().setHandRoom(true);
    ASSERT_EQ(ring->arrangeMode().handRoomFrame(), normal);
    const platform::Rect grown = ring->panel()->frame();
    EXPECT_GT(grown.width(), normal.width());
    EXPECT_EQ(logged("[HANDROOM] the ring's window covers the screen").size(), 1u);

    ring->arrangeMode().setHandRoom(false);
    advance(0.5);
    ring->arrangeMode().setHandRoom(true);
    advance(1);
    EXPECT_EQ(ring->panel()->frame(), grown) << "the second pick-up cancelled the shrink";
    EXPECT_EQ(ring->arrangeMode().handRoomFrame(), normal);
    EXPECT_EQ(logged("[HANDROOM]").size(), 1u);

    ring->panel()->setFrameOrigin(grown.origin + platform::Point{10, -20});
    ring->arrangeMode().setHandRoom(false);
    advance(0.79);
    EXPECT_TRUE(ring->arrangeMode().handRoomFrame().has_value());
    advance(0.02);
    EXPECT_FALSE(ring->arrangeMode().handRoomFrame().has_value());
    EXPECT_EQ(ring->panel()->frame().size, normal.size);
    EXPECT_EQ(ring->panel()->frame().midX(), grown.midX() + 10);
    EXPECT_EQ(ring->panel()->frame().midY(), grown.midY() - 20);
    EXPECT_EQ(engine.menuHitFrame(), ring->panel()->frame());
}

// This test verifies the folder badge: worn over the ring in folder mode, re-set at most every
// 0.1 s, and handed back when the pointer leaves or the mode goes.
TEST_F(ArrangeSession, TheFolderBadgeIsWornOverTheRingInFolderMode) {
    openStored(pills(3));
    RadialMenuController::setShared(nullptr);
    model->editArrangeMode = true;
    model->arrangeFolderMode = true;
    auto badges = [&] { return journal().effects<platform::sim::CursorImageSet>().size(); };
    ring->arrangeMode().syncFolderModeCursor(hub());
    ring->arrangeMode().syncFolderModeCursor(hub());
    EXPECT_EQ(badges(), 1u);
    advance(0.11);
    ring->arrangeMode().syncFolderModeCursor(hub());
    EXPECT_EQ(badges(), 2u);
    EXPECT_EQ(logged("[CURSOR] folder mode — the pointer wears the folder badge").size(), 1u);
    ring->arrangeMode().syncFolderModeCursor({10, 10});
    ring->arrangeMode().syncFolderModeCursor({10, 10});
    EXPECT_EQ(journal().effects<platform::sim::ArrowCursorSet>().size(), 1u);
    EXPECT_EQ(logged("[CURSOR] folder mode — the arrow is handed back").size(), 1u);

    // Look at it: build/snapshots/arrange/folderBadgeCursor.png.
    const auto path = platform::testing::snapshotPath("folderBadgeCursor", "arrange");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(CustomCursor::folderMode().image.writePng(path));
}

// This test verifies the end of a drawn flight: the dot goes and the arrow hold is released;
// with no flight at all nothing happens.
TEST_F(ArrangeSession, EndingADrawnFlight) {
    ring->arrangeMode().endDrawnFlight();
    EXPECT_TRUE(logged("[CURSOR] flight end").empty());
    ring->ringPointer().drawnFlightForTesting() = true;
    model->flight.point = platform::Point{3, 4};
    CustomCursor::flightHold().hold(5, "timeout");
    ring->arrangeMode().endDrawnFlight();
    EXPECT_FALSE(ring->ringPointer().drawnFlight());
    EXPECT_EQ(model->flight.point(), std::nullopt);
    EXPECT_FALSE(CustomCursor::flightHold().hidden());
}

TEST_F(ArrangeSession, FolderGlideAlwaysReadsTrueUnlessStoredFalse) {
    using Value = platform::UserDefaults::Value;
    struct Case {
        const char* name;
        std::optional<Value> stored;
        bool expected;
    } cases[] = {
        {"missing", std::nullopt, true},
        {"a string", Value{std::string("no")}, true},
        {"false", Value{false}, false},
        {"true", Value{true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults::standard().remove("dev.folderGlideAlways");
        if (c.stored) platform::UserDefaults::standard().set("dev.folderGlideAlways", *c.stored);
        EXPECT_EQ(RingFolders::folderGlideAlways(), c.expected);
    }
}

}  // namespace
}  // namespace kestramond::testing
