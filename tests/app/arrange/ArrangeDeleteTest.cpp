// Deleting pills while arranging: the card's answer, the delete of a main or an alternate on the
// root ring or in the open folder, what is archived and said, and the minus badge under the
// pointer.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/arrange/ArrangeSurface.h"

namespace kestramond {
namespace {

using testing::ArrangeFixture;
using Kind = ArrangeMode::ArrangeDeleteKind;

class ArrangeDelete : public ArrangeFixture {
protected:
    // Three root rows; row 1 carries the alternate "Alt".
    void arrangeThree(const std::string& middle = "p1", const std::string& alt = "Alt") {
        std::vector<SliceConfig> rows = pills(3);
        rows[1].label = middle;
        rows[1].setAltAction(pill(alt));
        arrangeRoot(rows);
    }
    std::string lastToast() const {
        const auto shown = FiredToast::presented();
        return shown.empty() ? std::string() : shown.back().view.text;
    }
    const PillLibrary::DeletedEntry& lastArchived() const {
        return PillLibrary::shared().deleted().front();
    }
};

// This test verifies the card's answer: the card goes down whatever the click; only a click in
// the Delete box deletes, the Cancel button and anywhere else cancel.
TEST_F(ArrangeDelete, TheCardsDeleteBoxConfirms) {
    struct Case {
        const char* name;
        double dx, dy;  // from the panel's centre, y up
        bool deletes;
    };
    const Case cases[] = {
        {"40 right, 30 below", 40, -30, true},    {"the box's far corner", 102, -41, true},
        {"110 right, 22 below", 110, -22, false}, {"the Cancel button", -52, -22, false},
        {"above the box", 52, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeThree();
        ring->arrangeMode().askArrangeDelete(false, 0, false, "p0");
        ASSERT_TRUE(model->arrangeDeleteAsk.peek());
        forgetLogged();
        ring->arrangeMode().answerArrangeDelete(hub() + platform::Point(c.dx, c.dy));
        EXPECT_FALSE(model->arrangeDeleteAsk.peek());
        // The same pill deleted again replaces its record: one entry, archived once more.
        EXPECT_EQ(logged("[LIBRARY] archived 'p0' from Main — 1 in pill-history.json").size(),
                  c.deletes ? 1u : 0u);
        EXPECT_EQ(logged("[ARRANGE] delete cancelled").size(), c.deletes ? 0u : 1u);
    }
    EXPECT_EQ(logged("[ARRANGE] delete asked: main 0 'p0'").size(), 1u);
}

// This test verifies the deletes on the root ring: a main with an alternate leaves a blank with a
// fresh id on its seat carrying the alternate; a main without one loses its row; an alternate
// goes alone; each is archived (the main without its alternate) under the layer's name and
// named in a 4 s toast, an empty label as "pill" or "alternative".
TEST_F(ArrangeDelete, DeletingOnTheRootRing) {
    struct Case {
        const char* name;
        Kind kind;
        int index;
        const char* middle;
        const char* alt;
        const char* toast;
        const char* log;
    };
    const Case cases[] = {
        {"main with alternate", Kind::main, 1, "p1", "Alt", "Deleted 'p1'",
         "[ARRANGE] delete main 'p1' → history (Main)"},
        {"main alone", Kind::main, 0, "p1", "Alt", "Deleted 'p0'",
         "[ARRANGE] delete main 'p0' → history (Main)"},
        {"alternate", Kind::alternate, 1, "p1", "Alt", "Deleted 'Alt'",
         "[ARRANGE] delete alt 'Alt' → history (Main)"},
        {"unnamed main", Kind::main, 1, "", "Alt", "Deleted 'pill'",
         "[ARRANGE] delete main '' → history (Main)"},
        {"unnamed alternate", Kind::alternate, 1, "p1", "", "Deleted 'alternative'",
         "[ARRANGE] delete alt '' → history (Main)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeThree(c.middle, c.alt);
        const std::vector<SliceConfig> before = stored();
        const SliceConfig target = model->slices.peek()[static_cast<std::size_t>(c.index)];
        const int pushes = ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial;
        forgetLogged();

        ring->arrangeMode().arrangeDelete(ArrangeSurface::root, c.kind, c.index);
        const std::vector<SliceConfig> after = stored();
        EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, pushes + 1);
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_EQ(FiredToast::presented().back().hold, 4);
        EXPECT_EQ(logged(c.log).size(), 1u);
        EXPECT_EQ(lastArchived().sourceMenu, "Main");
        const auto found = std::find_if(after.begin(), after.end(),
                                        [&](const SliceConfig& p) { return p.id == target.id; });
        if (c.kind == Kind::alternate) {
            ASSERT_NE(found, after.end());
            EXPECT_FALSE(found->altAction()) << "the main stays, without its alternate";
            EXPECT_EQ(found->label, target.label);
            EXPECT_EQ(lastArchived().slice, *target.altAction());
            continue;
        }
        EXPECT_EQ(found, after.end());
        EXPECT_FALSE(lastArchived().slice.altAction()) << "archived without its alternate";
        EXPECT_EQ(lastArchived().slice.id, target.id);
        if (target.altAction()) {
            // The alternate stays over the emptied seat (the settle may hand it to a main
            // without one, still parked there).
            const auto host = std::find_if(after.begin(), after.end(), [&](const SliceConfig& p) {
                return p.altAction() && p.altAction()->id == target.altAction()->id;
            });
            ASSERT_NE(host, after.end());
            EXPECT_EQ(host->altAction()->slot, target.slot);
        }
    }
}

// This test verifies the blank a deleted main leaves when no other main can take its alternate:
// a fresh id on the same seat, carrying the alternate.
TEST_F(ArrangeDelete, AMainWithAnAlternateLeavesABlankHost) {
    std::vector<SliceConfig> rows = pills(2);
    rows[0].setAltAction(pill("A0"));
    rows[1].setAltAction(pill("A1"));
    arrangeRoot(rows);
    ring->arrangeMode().arrangeDelete(ArrangeSurface::root, Kind::main, 1);
    const std::vector<SliceConfig> after = stored();
    const auto blank = std::find_if(after.begin(), after.end(), [](const SliceConfig& p) {
        return p.altAction() && p.altAction()->label == "A1";
    });
    ASSERT_NE(blank, after.end());
    EXPECT_TRUE(blank->isFaceless());
    EXPECT_NE(blank->id, rows[1].id);
    EXPECT_EQ(blank->slot, 1);
}

// This test verifies a petal's delete: archived as "folder: " and the folder's label; nothing
// happens for a row outside the list or an alternate that is not there.
TEST_F(ArrangeDelete, DeletingAPetal) {
    openFolder(4, 1, pills(3, "c"));
    std::vector<SliceConfig> roots = model->slices.peek();
    roots[1].label = "Apps";
    model->slices = roots;
    ring->arrangeMode().arrangeDelete(ArrangeSurface::satellite, Kind::main, 2);
    EXPECT_EQ(lastArchived().sourceMenu, "folder: Apps");
    EXPECT_EQ(lastArchived().slice.label, "c2");
    EXPECT_EQ(logged("[ARRANGE] sat delete main 'c2' → history (folder: Apps)").size(), 1u);
    EXPECT_EQ(model->satelliteSlices.peek().size(), 2u);

    const std::size_t archived = PillLibrary::shared().deleted().size();
    ring->arrangeMode().arrangeDelete(ArrangeSurface::satellite, Kind::main, 5);
    ring->arrangeMode().arrangeDelete(ArrangeSurface::satellite, Kind::alternate, 0);
    EXPECT_EQ(PillLibrary::shared().deleted().size(), archived);
}

// This test verifies the badge under the pointer: anywhere on a pill's body or on its badge
// lights its main; a blank row lights no main but its alternate does; the compass lights none.
TEST_F(ArrangeDelete, TheMinusBadgeUnderThePointer) {
    std::vector<SliceConfig> rows = pills(3);
    rows[2] = SliceConfig::blank(platform::Uuid::random());
    rows[2].setAltAction(pill("Alt"));
    arrangeRoot(rows);
    const double size = pillSize();
    const platform::Point p0 = *ring->ringGeometry().pillScreenPoint(0);
    struct Case {
        const char* name;
        platform::Point at;
        std::optional<ArrangeDeleteHover> key;
    };
    const Case cases[] = {
        {"body centre", p0, ArrangeDeleteHover{false, false, 0}},
        {"body edge", p0 + platform::Point(0.5 * size - 1, 0), ArrangeDeleteHover{false, false, 0}},
        {"badge", p0 + platform::Point(-0.42 * size - 17, 0.42 * size),
         ArrangeDeleteHover{false, false, 0}},
        {"blank row", *ring->ringGeometry().pillScreenPoint(2), std::nullopt},
        {"its alternate", shelf(2), ArrangeDeleteHover{false, true, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ring->arrangeMode().arrangeMinusHoverKey(c.at), c.key);
    }
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    EXPECT_EQ(ring->arrangeMode().arrangeMinusHoverKey(p0), std::nullopt);
}

}  // namespace
}  // namespace kestramond
