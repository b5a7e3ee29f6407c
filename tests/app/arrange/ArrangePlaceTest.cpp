// Pills arriving from outside the ring: the one placement and its refusals, library and draft
// drags with their landing marks and toasts, the copy drag's landings, the reveal of a pill's
// home, and the developer arm charge.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/columns/TrayPanel.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/library/view/LibraryDragItem.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/usage/LibraryIdentity.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/layout/ArmCharge.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

using platform::Point;

class ArrangePlace : public ArrangeFixture {
protected:
    void TearDown() override {
        HotkeyManager::liveModifierRaws = 0;
        ArrangeFixture::TearDown();
    }
    Point pillAt(int i) { return *ring->ringGeometry().pillScreenPoint(i); }
    std::vector<std::string> infos() {
        std::vector<std::string> out;
        for (const auto& info : FiredToast::shownInfos()) out.push_back(info.text);
        return out;
    }
    std::vector<std::string> presented() {
        std::vector<std::string> out;
        for (const auto& p : FiredToast::presented()) out.push_back(p.view.text);
        return out;
    }
};

// This test verifies the root landings: near a seat's shelf spot beyond the ring a parked
// alternate even without option; an empty seat held by a blank fills it; a release out of every
// seat's reach is "dropped on nothing".
TEST_F(ArrangePlace, RootLandingsOnShelvesAndSeats) {
    std::vector<SliceConfig> rows = pills(5);
    rows[3] = SliceConfig::blank(platform::Uuid::random());
    arrangeRoot(rows);
    EXPECT_TRUE(
        ring->arrangeDrag().placeNewSlice(pill("N"), outward(shelf(1), 8), false, "LIBTEMPLATE"));
    EXPECT_EQ(stored()[1].altAction()->label, "N");
    EXPECT_EQ(logged("[LIBTEMPLATE] → shelf slot 1 (engine arriveAlt, parked grey)").size(), 1u);

    EXPECT_TRUE(ring->arrangeDrag().placeNewSlice(pill("M"), seat(3), false, "LIBTEMPLATE"));
    EXPECT_EQ(logged("[LIBTEMPLATE] → seat 3 as a main pill (engine arriveMain)").size(), 1u);

    const Point middle{ring->panel()->frame().midX(), ring->panel()->frame().midY()};
    EXPECT_FALSE(ring->arrangeDrag().placeNewSlice(pill("X"), middle, false, "COPY"));
    EXPECT_EQ(logged("[COPY] dropped on nothing — kept.").size(), 1u);
}

// This test verifies drops on a pill: a folder takes it even with option, a full folder refuses
// silently; option on a pill with an alternate shows "That spot is taken"; without option the
// arrival takes the pill's seat.
TEST_F(ArrangePlace, DropsOnAPill) {
    std::vector<SliceConfig> rows = pills(5);
    rows[0].actionType = "submenu";
    rows[0].children = pills(2, "c");
    rows[1].actionType = "submenu";
    rows[1].children = pills(7, "f");
    rows[2] = withAlt(rows[2]);
    arrangeRoot(rows);
    EXPECT_TRUE(ring->arrangeDrag().placeNewSlice(pill("A"), pillAt(0), true, "LIBCOPY"));
    EXPECT_EQ(stored()[0].children->back().label, "A");
    EXPECT_FALSE(ring->arrangeDrag().placeNewSlice(pill("B"), pillAt(1), false, "LIBCOPY"));
    EXPECT_EQ(logged("[LIBCOPY] folder p1 is full (7) — refused").size(), 1u);
    EXPECT_FALSE(ring->arrangeDrag().placeNewSlice(pill("C"), pillAt(2), true, "LIBCOPY"));
    EXPECT_EQ(infos().back(), "That spot is taken");
    EXPECT_TRUE(ring->arrangeDrag().placeNewSlice(pill("D"), pillAt(4), false, "LIBCOPY"));
    EXPECT_EQ(logged("[LIBCOPY] → main (occupant pushed to his shelf, engine arriveMain)").size(),
              1u);
    EXPECT_EQ(model->slices.peek().size(), stored().size());
}

// This test verifies the pill under a point: faceless pills are never reported; of two in reach
// the lower index wins.
TEST_F(ArrangePlace, PillUnderSkipsBlanks) {
    std::vector<SliceConfig> rows = pills(4);
    rows[1] = SliceConfig::blank(platform::Uuid::random());
    arrangeRoot(rows);
    EXPECT_EQ(ring->arrangeDrag().pillUnder(pillAt(1)), std::nullopt);
    EXPECT_EQ(ring->arrangeDrag().pillUnder(pillAt(2)), 2);
}

// This test verifies library drags: refused on the compass with the conditions logged; the
// landing marks follow the pointer; a placed pill without a label is announced as "pill".
TEST_F(ArrangePlace, LibraryDragsMarkAndPlace) {
    arrangeRoot(pills(4));
    SliceConfig unnamed = pill("");
    unnamed.actionType = "url";
    PillLibrary::shared().add(unnamed, "saved");
    const LibraryDragItem item = LibraryDragItem::template_(PillLibrary::shared().entries()[0].id);

    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    EXPECT_FALSE(ring->arrangeDrag().beginLibraryDrag(item));
    EXPECT_EQ(logged("[LIBRARY] drag refused — visible=true arrange=true folderOpen=false "
                     "compass=true")
                  .size(),
              1u);
    ring->stateForTesting().lane = TriggerStep::Lane::main;
    ASSERT_TRUE(ring->arrangeDrag().beginLibraryDrag(item));
    ring->arrangeDrag().updateLibraryDrag(seat(6));
    EXPECT_EQ(model->chipTargetSlot.peek(), 6);
    ring->arrangeDrag().updateLibraryDrag(pillAt(1));
    EXPECT_EQ(model->chipTargetPill.peek(), 1);
    EXPECT_EQ(model->chipTargetSlot.peek(), std::nullopt);
    ring->arrangeDrag().updateLibraryDrag(outward(shelf(2), 5));
    EXPECT_EQ(model->chipTargetShelf.peek(), 2);
    EXPECT_EQ(model->chipTargetPill.peek(), std::nullopt);

    EXPECT_TRUE(ring->arrangeDrag().dropLibraryDrag(seat(6), false));
    EXPECT_EQ(presented().back(), "Placed: pill");
    EXPECT_EQ(model->chipTargetShelf.peek(), std::nullopt);
    EXPECT_FALSE(ring->arrangeDrag().libraryDrag().libraryDragItem);
    EXPECT_EQ(PillLibrary::shared().entries().size(), 1u) << "the item stays in the library";
}

// This test verifies draft drags: the shelf marks root seats; a placed draft leaves the drafts
// and is announced with its label as it is, even empty.
TEST_F(ArrangePlace, DraftDragsLeaveTheDrafts) {
    arrangeRoot(pills(4));
    PillLibrary::shared().addDraft(pill(""), "draft");
    const platform::Uuid id = PillLibrary::shared().drafts()[0].id;
    ring->arrangeDrag().beginDraftDrag(id);
    ring->arrangeDrag().updateDraftDrag(seat(5));
    EXPECT_EQ(model->editDragGhostSlot.peek(), 5);
    ring->arrangeDrag().dropDraftDrag(seat(5), false);
    EXPECT_TRUE(PillLibrary::shared().drafts().empty());
    EXPECT_EQ(presented().back(), "Placed: ");
    EXPECT_EQ(model->editDragGhostSlot.peek(), std::nullopt);
    EXPECT_EQ(logged("[DRAFTDRAG] begin " + id.toString().substr(0, 8)).size(), 1u);
}

// This test verifies the copy drag's landings: the tray takes a copy, a release where it was
// grabbed places nothing, elsewhere the copy is placed.
TEST_F(ArrangePlace, CopyDragLandings) {
    arrangeRoot(pills(4));
    TrayPanel::shared().panel = std::make_shared<ZonePanel>(
        platform::Rect(1200, 200, 120, 500), platform::StyleMask::borderless,
        platform::BackingStore::buffered, false);
    TrayPanel::shared().panel->orderFront();
    HotkeyManager::liveModifierRaws = 0x80000;
    struct Case {
        const char* name;
        Point release;
        std::string line;
    } cases[] = {
        {"tray", {1250, 400}, "[COPY] ⌥-drag → the tray"},
        {"grabbed", {}, "[COPY] ⌥-drag let go where it was grabbed — nothing placed"},
        {"seat", {}, "[COPY] ⌥-drag → placed"},
    };
    cases[1].release = pillAt(0) + Point{3, 3};
    cases[2].release = seat(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring->arrangeDrag().beginEditPress(pillAt(0));
        ASSERT_TRUE(ring->arrangeDrag().beginCopyDragIfOption(pillAt(0) + Point{10, 0}));
        EXPECT_TRUE(ring->arrangeDrag().endCopyDrag(c.release));
        EXPECT_EQ(logged(c.line).size(), 1u);
        EXPECT_FALSE(ring->arrangeDrag().libraryDrag().libraryDragItem);
    }
    EXPECT_EQ(PillLibrary::shared().tray().size(), 1u);
    EXPECT_EQ(stored().size(), 5u);
    EXPECT_FALSE(ring->arrangeDrag().endCopyDrag(seat(6))) << "no copy drag: nothing to end";
}

// This test verifies the reveal: a pill living as an alternate marks its root pill; a newer
// reveal is not cleared by the older one's timer.
TEST_F(ArrangePlace, RevealMarksTheHomeForAMoment) {
    std::vector<SliceConfig> rows = pills(4);
    rows[2] = withAlt(rows[2]);
    arrangeRoot(rows);
    PillHome home;
    home.layerTitle = "Work";
    home.slot = 3;
    ring->arrangeDrag().revealPillHome(home, libraryIdentity(*model->slices.peek()[2].altAction()));
    EXPECT_EQ(model->chipTargetPill.peek(), 2);
    EXPECT_EQ(presented().back(), "Work · slot 3");
    advance(1);
    ring->arrangeDrag().revealPillHome(home, libraryIdentity(model->slices.peek()[1]));
    advance(0.5);
    EXPECT_EQ(model->chipTargetPill.peek(), 1) << "the first timer left the newer mark";
    advance(1);
    EXPECT_EQ(model->chipTargetPill.peek(), std::nullopt);
}

// Developer builds only.
class ArrangeArmCharge : public ArrangePlace {
protected:
    void beforeLoad() override { platform::Bundle::main().setDeveloperBuild(true); }
};

// This test verifies the arm charge: held still it is full after 2.4 s, logged once; letting
// the trigger go ends it and the sample returns to idle.
TEST_F(ArrangeArmCharge, HeldStillTheChargeFillsIn2Point4Seconds) {
    openStored(pills(4));
    platform::UserDefaults::standard().set("dev.armCharge", true);
    ring->ringHand().stickyFlickSelectionForTesting() = 1;
    model->stickySelection = 1;
    model->stickyPillScreen = desktop().pointer();
    ring->stateForTesting().isTriggerActivelyHeld = true;
    for (double t = 0; t <= 2.45; t += 0.05) ring->ringHand().stepArmCharge(100 + t);
    EXPECT_GE(model->armCharge.peek().tension, 1);
    EXPECT_EQ(logged("[ARM-CHARGE] full — held").size(), 1u);
    EXPECT_EQ(logged("[ARM-CHARGE] on — pill 1").size(), 1u);
    model->stickyIsCancel = true;
    ring->ringHand().stepArmCharge(103);
    EXPECT_EQ(model->armCharge.peek(), ArmCharge::Sample::idle);
    EXPECT_EQ(logged("[ARM-CHARGE] off").size(), 1u);
}

}  // namespace
}  // namespace kestramond::testing
