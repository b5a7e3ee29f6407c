// Edit mode on the shipped ring, drawn: the pen on a pill with its alternative half sprung out,
// and a ring with an Add pill revealed on a free seat.

#include <gtest/gtest.h>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "PanelPictures.h"
#include "Platform/testing/Probe.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

class EditPicture : public testing::SessionFixture {
protected:
    void shoot(const std::string& name) { testing::shootPanel(ring(), name, "edit"); }
    KestramondModel& model() { return *ring().model(); }
};

// This test draws the pen on the first pill, its alternative about half way out.
TEST_F(EditPicture, ThePenWithTheAlternativeHalfOut) {
    launch();
    RadialConfig config = ConfigManager::shared().config();
    auto& rows = config.menus.at("universal").layers.at(0).slices;
    ASSERT_FALSE(rows.empty());
    SliceConfig alt;
    alt.label = "Paste plain";
    alt.actionType = "keyboard";
    rows[0].setAltAction(alt);
    ConfigManager::shared().save(std::move(config));
    typeMainChord();
    frames(120);
    const platform::Uuid id = model().slices.peek().at(0).id;
    ring().editMode().setEditPill(id);
    for (int i = 0; i < 60 && model().altRevealT() < 0.5; ++i) frames(1);
    EXPECT_GE(model().altRevealT(), 0.5);
    EXPECT_EQ(model().editBadgePill.peek(), id);
    shoot("pen");
}

// This test draws the shipped ring with the Add pill revealed on its first free seat.
TEST_F(EditPicture, AnAddPillOnAFreeSeat) {
    launch();
    typeMainChord();
    frames(120);
    model().slices = ring().editMode().withAddSeats(model().slices.peek());
    int seat = -1, index = -1;
    const std::vector<SliceConfig>& rows = model().slices.peek();
    for (std::size_t i = 0; i < rows.size() && seat < 0; ++i)
        if (rows[i].isAddSeat && rows[i].slot) {
            seat = *rows[i].slot;
            index = static_cast<int>(i);
        }
    ASSERT_GE(seat, 0) << "the fixed ring has free seats";
    // A direction key aimed at the free seat reveals its Add pill.
    ring().ringHand().directionKeyFiringForTesting() = true;
    ring().editMode().offerToFillSeat(index, ArrangeSurface::root);
    ring().ringHand().directionKeyFiringForTesting() = false;
    frames(60);
    bool shown = false;
    for (const SliceConfig& row : model().slices.peek())
        shown = shown || (row.isAddSeat && row.slot == seat && row.label == "Add pill");
    EXPECT_TRUE(shown);
    shoot("add-seat");
}

}  // namespace
}  // namespace kestramond
