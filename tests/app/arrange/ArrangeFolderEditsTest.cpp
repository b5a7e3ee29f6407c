// Edits of the arranged rows that ride the commit path or the store: an empty pill added into
// the open folder and the link between a root row's main and its alternate.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/log/StandInCalls.h"
#include "KestramondCore/kinds/Pomodoro.h"

namespace kestramond {
namespace {

using testing::ArrangeFixture;

class ArrangeFolderEdits : public ArrangeFixture {
protected:
    // The open folder's stored children (of root row 1).
    std::vector<SliceConfig> storedPetals() const { return *stored()[1].children; }
    static std::vector<std::optional<int>> seats(const std::vector<SliceConfig>& rows) {
        std::vector<std::optional<int>> out;
        for (const SliceConfig& row : rows) out.push_back(row.slot);
        return out;
    }
};

// This test verifies the three clicks that add a pill: a free seat (editor on the main), a free
// seat's shelf (editor on the alternate) and the revealed start seat, which steps every row one
// seat on with its parked alternate, a linked one riding along; the revealed seat is cleared.
TEST_F(ArrangeFolderEdits, AddingIntoTheOpenFolder) {
    struct Case {
        const char* name;
        std::optional<int> slot;
        bool atStart;
        bool edit;
        EditorRoute::Face face;
        std::vector<std::optional<int>> seats;  // the stored petals' seats afterwards
        int newAt;                              // the new pill's place in the list
        const char* record;
    };
    const Case cases[] = {
        {"free seat", 4, false, true, EditorRoute::Face::main, {0, 1, 2, 4}, 3, "main"},
        {"shelf of a free seat", 5, false, true, EditorRoute::Face::alt, {0, 1, 2, 5}, 3, "alt"},
        {"revealed start",
         std::nullopt,
         true,
         false,
         EditorRoute::Face::main,
         {0, 1, 2, 3},
         0,
         nullptr},
        {"revealed end",
         std::nullopt,
         false,
         false,
         EditorRoute::Face::main,
         {0, 1, 2, std::nullopt},
         3,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SliceConfig> petals = pills(3, "c");
        for (int i = 0; i < 3; ++i) petals[static_cast<std::size_t>(i)].slot = i;
        SliceConfig parked = pill("parked");
        parked.slot = 2;
        parked.unlinked = true;
        petals[2].setAltAction(parked);
        petals[0].setAltAction(pill("linked"));
        openFolder(4, 1, petals);
        model->satRevealGhost = true;
        model->satRevealAtStart = c.atStart;
        StandInCalls::clear();
        ring->arrangeMode().pendingArrangeAddIDForTesting().reset();
        ring->arrangeMode().arrangeEmptySliceIDsForTesting().clear();
        const int pushes = ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial;

        ring->arrangeMode().arrangeAddChild(c.slot, c.atStart, c.edit, c.face);
        const std::vector<SliceConfig> after = storedPetals();
        ASSERT_EQ(after.size(), 4u);
        EXPECT_EQ(seats(after), c.seats);
        const SliceConfig& added = after[static_cast<std::size_t>(c.newAt)];
        EXPECT_TRUE(added.isFaceless());
        EXPECT_EQ(model->satelliteSlices.peek(), after);
        EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, pushes + 1);
        EXPECT_FALSE(model->satRevealGhost.peek());
        EXPECT_FALSE(model->satRevealAtStart.peek());
        if (c.record) {
            EXPECT_EQ(ring->arrangeMode().pendingArrangeAddIDForTesting(), added.id);
            EXPECT_EQ(ring->editMode().liveEditRouteNow(),
                      (EditorRoute{c.face, added.id}));
        } else {
            EXPECT_TRUE(ring->arrangeMode().arrangeEmptySliceIDsForTesting().contains(added.id));
            EXPECT_FALSE(ring->arrangeMode().pendingArrangeAddIDForTesting());
            EXPECT_EQ(logged(std::string("[ARRANGE] empty slice added ") +
                             (c.atStart ? "at START" : "at end"))
                          .size(),
                      1u);
        }
        if (c.atStart) {
            const std::size_t parkedRow = 3;  // the old third row, one seat on
            EXPECT_EQ(after[parkedRow].altAction()->slot, 3) << "a parked alternate steps too";
            EXPECT_EQ(after[1].altAction()->slot, std::nullopt) << "a linked one rides its main";
        }
        forgetLogged();
    }
}

// This test verifies where the pill goes when the open folder is the row's alternate, and that
// nothing is written when the folder on show cannot be found in the stored menu.
TEST_F(ArrangeFolderEdits, TheFolderOnShowDecidesTheList) {
    std::vector<SliceConfig> rows = openAlternateFolder();

    ring->arrangeMode().arrangeAddChild(std::nullopt, false, false, EditorRoute::Face::main);
    EXPECT_EQ(stored()[1].children->size(), 2u) << "the main's children stay";
    EXPECT_EQ(stored()[1].altAction()->children->size(), 4u);
    EXPECT_EQ(model->satelliteSlices.peek().size(), 4u);

    // A folder that draws none of the main's children, on a row without an alternate.
    rows[1].setAltAction(std::nullopt);
    arrangeRoot(rows);
    model->satelliteParent = 1;
    model->satelliteSlices = pills(2, "elsewhere");
    const std::vector<SliceConfig> before = stored();
    const int pushes = ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial;
    ring->arrangeMode().arrangeAddChild(std::nullopt, false, true, EditorRoute::Face::main);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, pushes);
    EXPECT_FALSE(ring->editMode().liveEditMode());
}

// This test verifies the fan's step: seats from the list index where none is stored, parked
// alternates with their rows, nothing for an empty list.
TEST_F(ArrangeFolderEdits, SteppingTheFanClockwise) {
    std::vector<SliceConfig> rows = pills(3);
    rows[1].slot = 4;
    SliceConfig parked = pill("parked");
    parked.slot = 6;
    rows[2].setAltAction(parked);
    ArrangeMode::stepFanClockwise(rows);
    EXPECT_EQ(seats(rows), (std::vector<std::optional<int>>{1, 5, 3}));
    EXPECT_EQ(rows[2].altAction()->slot, 7);
    std::vector<SliceConfig> none;
    ArrangeMode::stepFanClockwise(none);
    EXPECT_TRUE(none.empty());
}

// This test verifies the link toggle: a linked alternate parks on its main's seat (from the seat
// table when the main stores none) and links again on the second click; a seat already holding
// another parked alternate, and a row without one, change nothing.
TEST_F(ArrangeFolderEdits, TogglingTheLink) {
    std::vector<SliceConfig> rows = pills(3);
    rows[1].setAltAction(pill("alt"));
    arrangeRoot(rows);
    ring->arrangeMode().arrangeToggleLink(1);
    ASSERT_TRUE(stored()[1].altAction());
    EXPECT_EQ(stored()[1].altAction()->slot, 1);
    EXPECT_TRUE(stored()[1].altAction()->unlinked);
    EXPECT_EQ(logged("[ARRANGE] link toggled (engine) row=1").size(), 1u);
    ring->arrangeMode().arrangeToggleLink(1);
    EXPECT_EQ(stored()[1].altAction()->slot, std::nullopt);
    EXPECT_FALSE(stored()[1].altAction()->unlinked);
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size(), 2u);

    const std::vector<SliceConfig> before = stored();
    ring->arrangeMode().arrangeToggleLink(0);
    ring->arrangeMode().arrangeToggleLink(7);
    EXPECT_EQ(stored(), before) << "no alternate, or no row";

    SliceConfig other = pill("other");
    other.slot = 2;
    other.unlinked = true;
    rows[0].setAltAction(other);
    rows[2].setAltAction(pill("riding"));
    arrangeRoot(rows);
    const std::vector<SliceConfig> taken = stored();
    const int pushes = ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial;
    ring->arrangeMode().arrangeToggleLink(2);
    EXPECT_EQ(stored(), taken) << "the seat's shelf already holds a parked alternate";
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, pushes);
}

}  // namespace
}  // namespace kestramond
