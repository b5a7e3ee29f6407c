// Where a release goes: the tray before the option copy, the option copy placed a turn later
// with its toast, the table of what the hand holds by surface, the root ring's loose drop, and
// the pill the hand holds.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/columns/TrayPanel.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/arrange/ArrangeSurface.h"

namespace kestramond {
namespace {

using platform::Point;

constexpr std::uint64_t kOption = 0x80000;

class ArrangeDrop : public testing::ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        arrangeRoot(pills(5));
    }
    void TearDown() override {
        HotkeyManager::liveModifierRaws = 0;
        ArrangeFixture::TearDown();
    }
    // A visible tray column at the left of the screen.
    platform::Rect showTray() {
        auto tray = std::make_shared<ZonePanel>(platform::Rect(20, 200, 120, 500),
                                                platform::StyleMask::nonactivatingPanel,
                                                platform::BackingStore::buffered, false);
        tray->orderFront();
        TrayPanel::shared().panel = tray;
        return tray->frame();
    }
    std::size_t trayCount() const { return PillLibrary::shared().tray().size(); }
};

// This test verifies the dispatch table: the tray wins over the option copy; option with nothing
// in the hand falls through to a table with nothing to do; a root main with the drag's seat
// table goes to the main-ring drop and without it to the loose drop; a folder drag holding both
// a main and an alternative drops the main.
TEST_F(ArrangeDrop, DispatchTable) {
    const platform::Rect tray = showTray();
    const std::size_t trayBefore = trayCount();
    HotkeyManager::liveModifierRaws = kOption;
    ring->arrangeDrag().dragStateForTesting().editPressPillIndex = 1;
    holdRoot(1);
    model->arrangeRefusalHint = KestramondModel::ArrangeRefusalHint{"the fan is full"};
    ring->arrangeDrag().arrangeDrop(ArrangeSurface::root, {tray.midX(), tray.midY()});
    EXPECT_EQ(trayCount(), trayBefore + 1) << "the tray takes it";
    EXPECT_EQ(logged("[TRAY] collected 'p1' from root — source untouched").size(), 1u);
    EXPECT_TRUE(logged("⌥-drop").empty()) << "no copy";
    EXPECT_EQ(model->arrangeRefusalHint.peek(), std::nullopt) << "the hint goes first";

    // Option held, nothing in the hand.
    const auto before = stored();
    model->editDragIndex = std::nullopt;
    ring->arrangeDrag().dragStateForTesting().editPressPillIndex.reset();
    ring->arrangeDrag().arrangeDrop(ArrangeSurface::root, seat(3));
    runUntilIdle();
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(logged("⌥-drop").empty());
    HotkeyManager::liveModifierRaws = 0;

    // Loose (no seat table): trades with the pill let go on.
    model->editDragIndex = 0;
    ring->arrangeDrag().dragStateForTesting().editDragBaseTable.reset();
    ring->arrangeDrag().arrangeDrop(ArrangeSurface::root, seat(2));
    EXPECT_EQ(logged("[EDITDRAG] position swap 0 <-> 2").size(), 1u);
    EXPECT_TRUE(logged("[MOTION] release").empty()) << "not the main-ring drop";

    // Folder: the main index wins over the alternative index.
    clearLog();
    std::vector<SliceConfig> petals = pills(3, "f");
    petals[1] = withAlt(petals[1], 5);
    openFolder(3, 0, petals);
    model->editDragSatIndex = 0;
    model->editDragSatAltIndex = 1;
    ring->arrangeDrag().arrangeDrop(ArrangeSurface::satellite, hub());
    EXPECT_TRUE(logged("[ARRANGE] ⌥").empty()) << "not the alternative drop";
}

// This test verifies the loose drop near two pills: it trades with the first in row order.
TEST_F(ArrangeDrop, LooseDropTradesWithTheFirstNearPill) {
    // Large pills: neighbours stand close enough for one point to be near both.
    editConfig([](RadialConfig& c) { c.appearance.pillSize = 90; });
    model->appearance = ConfigManager::shared().config().appearance;
    arrangeRoot(pills(5));
    holdRoot(4);
    ring->arrangeDrag().dragStateForTesting().editDragBaseTable.reset();
    const Point between = (seat(1) + seat(2)) * 0.5;
    ASSERT_LE(between.distance(seat(1)), pillSize() / 2 + 10);
    ASSERT_LE(between.distance(seat(2)), pillSize() / 2 + 10);
    ring->arrangeDrag().rootLoosePillDrop(4, between);
    EXPECT_EQ(logged("[EDITDRAG] position swap 4 <-> 1").size(), 1u);
    clearLog();
    ring->arrangeDrag().rootLoosePillDrop(4, hub());
    EXPECT_TRUE(logged("[EDITDRAG] position swap").empty()) << "no pill that close";
}

// This test verifies the option copy: answered at once, placed a turn later with the toast
// "Copied: pill" for an empty label, the original left where it was.
TEST_F(ArrangeDrop, CopyIsPlacedLaterWithItsToast) {
    std::vector<SliceConfig> rows = pills(5);
    rows[1].label = "";
    rows[1].icon = "star";
    arrangeRoot(rows);
    ring->arrangeDrag().dragStateForTesting().editPressPillIndex = 1;
    holdRoot(1);
    const std::size_t before = stored().size();
    EXPECT_TRUE(ring->arrangeDrag().arrangeCopyDrop(ArrangeSurface::root, seat(6)));
    EXPECT_EQ(stored().size(), before) << "nothing placed yet";
    runUntilIdle();
    const auto rowsNow = stored();
    ASSERT_EQ(rowsNow.size(), before + 1);
    EXPECT_EQ(rowsNow[1].id, rows[1].id) << "the original stays";
    const auto shown = FiredToast::presented();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().view.text, "Copied: pill");
    EXPECT_EQ(shown.back().hold, 4);
}

// This test verifies the pill in the hand: a root main comes from the press, not the drag index;
// an alternative from its host; a folder main before a folder alternative.
TEST_F(ArrangeDrop, DraggedSlice) {
    std::vector<SliceConfig> rows = pills(3);
    rows[2] = withAlt(rows[2], 6);
    arrangeRoot(rows);
    model->editDragIndex = 0;
    ring->arrangeDrag().dragStateForTesting().editPressPillIndex = 1;
    EXPECT_EQ(ring->arrangeDrag().arrangeDraggedSlice(ArrangeSurface::root)->label, "p1");
    model->editDragAltIndex = 2;
    EXPECT_EQ(ring->arrangeDrag().arrangeDraggedSlice(ArrangeSurface::root)->label, "p2 alt");
    model->editDragAltIndex = 0;
    EXPECT_EQ(ring->arrangeDrag().arrangeDraggedSlice(ArrangeSurface::root), std::nullopt)
        << "no alternative";
    EXPECT_EQ(ring->arrangeDrag().arrangeDraggedSlice(ArrangeSurface::satellite), std::nullopt);
}

}  // namespace
}  // namespace kestramond
