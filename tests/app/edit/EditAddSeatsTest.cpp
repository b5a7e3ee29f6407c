// Add seats: where the invisible placeholders apply and how many a ring gets, a stored blank on
// an empty seat, the reveal by a direction key (and not by a click), putting it away, and the
// fill that stores a new blank pill on the seat and opens the editor on it.

#include <gtest/gtest.h>

#include <algorithm>

#include "EditFixture.h"
#include "Kestramond/arrange/edit/EditorRoute.h"
#include "Kestramond/hand/RingHand.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond::testing {
namespace {

class EditAddSeats : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        std::vector<SliceConfig> rows = pills(5);
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].slot = static_cast<int>(i);
        openStored(rows);
        saved = stored();
    }
    static std::vector<int> placeholderSeats(const std::vector<SliceConfig>& rows) {
        std::vector<int> seats;
        for (const SliceConfig& p : rows)
            if (p.isAddSeat && p.isFabricated) seats.push_back(*p.slot);
        return seats;
    }
    std::vector<SliceConfig> seated() { return edit().withAddSeats(saved); }
    // A direction key aimed at root index `index`.
    void aim(int index) {
        ring->ringHand().directionKeyFiringForTesting() = true;
        edit().offerToFillSeat(index, ArrangeSurface::root);
        ring->ringHand().directionKeyFiringForTesting() = false;
    }
    int indexOfSeat(int seat) {
        const std::vector<SliceConfig>& rows = model->slices.peek();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].isAddSeat && rows[i].slot == seat) return static_cast<int>(i);
        return -1;
    }
    std::vector<SliceConfig> saved;
};

// This test verifies where placeholders apply: five pills of a fixed ring get three, in seats 5
// to 7 ascending, and a second rebuild keeps three; none on a full ring, a ring without fixed
// seats, the compass, a drilled folder, an open bloom, in arrange mode or under a pen.
TEST_F(EditAddSeats, AFixedRingsGapsGetPlaceholdersUnlessItIsEdited) {
    EXPECT_EQ(placeholderSeats(seated()), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(placeholderSeats(edit().withAddSeats(seated())), (std::vector<int>{5, 6, 7}));
    std::vector<SliceConfig> full = pills(8);
    EXPECT_TRUE(placeholderSeats(edit().withAddSeats(full)).empty());

    const struct {
        const char* name;
        std::function<void(bool)> set;
    } cases[] = {
        {"no fixed seats",
         [](bool on) {
             editConfig([on](RadialConfig& c) { c.menus.at("universal").fixedEightSlots = !on; });
         }},
        {"compass",
         [this](bool on) {
             ring->stateForTesting().lane = on ? TriggerStep::Lane::compass : TriggerStep::Lane::main;
         }},
        {"drilled folder",
         [this](bool on) {
             ring->ringFolders().submenuPathForTesting() =
                 on ? std::vector<SliceConfig>{folder("F", pills(2))} : std::vector<SliceConfig>{};
         }},
        {"open bloom",
         [this](bool on) { model->satelliteParent = on ? std::optional<int>(0) : std::nullopt; }},
        {"arrange", [this](bool on) { model->editArrangeMode = on; }},
        {"pen", [this](bool on) {
             model->editBadgePill = on ? std::optional<platform::Uuid>(saved[0].id) : std::nullopt;
         }},
        {"hub pen", [this](bool on) { model->editBadgeHub = on; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(true);
        EXPECT_EQ(edit().withAddSeats(saved), saved);
        c.set(false);
        EXPECT_EQ(placeholderSeats(seated()).size(), 3u);
    }
}

// This test verifies a stored blank on an empty seat: marked as an add seat, and shown as the Add
// pill once its seat is revealed.
TEST_F(EditAddSeats, AStoredBlankOnAGapIsAnAddSeat) {
    std::vector<SliceConfig> rows = saved;
    rows[2] = SliceConfig::blank(platform::Uuid::random());
    rows[2].slot = 2;
    std::vector<SliceConfig> shown = edit().withAddSeats(rows);
    EXPECT_TRUE(shown[2].isAddSeat);
    EXPECT_FALSE(shown[2].isFabricated);
    edit().revealedAddSeatSlotsForTesting().insert(2);
    shown = edit().withAddSeats(rows);
    EXPECT_EQ(shown[2].label, "Add pill");
    EXPECT_EQ(shown[2].actionType, std::optional<std::string>("addPill"));
}

// This test verifies the reveal: a click on a gap stays inert; a direction key at gap A reveals
// it; at gap B it puts A away (its strand cut) and reveals nothing; a second press at B reveals
// B; a choice of another pill is swallowed to put the Add pill away.
TEST_F(EditAddSeats, ADirectionKeyRevealsAndAnotherChoicePutsAway) {
    model->slices = edit().withAddSeats(model->slices.peek());
    const int a = indexOfSeat(5), b = indexOfSeat(6);
    ASSERT_GE(a, 0);
    edit().offerToFillSeat(a, ArrangeSurface::root);
    EXPECT_EQ(logged("[ADDSEAT] not a direction key — the gap stays inert").size(), 1u);
    EXPECT_TRUE(edit().revealedAddSeatSlots().empty());

    aim(a);
    EXPECT_EQ(edit().revealedAddSeatSlots(), std::set<int>{5});
    EXPECT_EQ(model->slices.peek()[static_cast<std::size_t>(indexOfSeat(5))].label, "Add pill");
    ASSERT_TRUE(edit().state().pendingAddSeat);
    EXPECT_EQ(edit().state().pendingAddSeat->slot, 5);

    aim(indexOfSeat(6));
    EXPECT_TRUE(edit().revealedAddSeatSlots().empty());
    EXPECT_EQ(model->strandCut.peek(), a);
    EXPECT_FALSE(edit().state().pendingAddSeat);
    aim(indexOfSeat(6));
    EXPECT_EQ(edit().revealedAddSeatSlots(), std::set<int>{6});
    (void)b;

    EXPECT_FALSE(edit().addSeatRevealAbsorbs(indexOfSeat(6)));
    EXPECT_TRUE(edit().addSeatRevealAbsorbs(0));
    EXPECT_TRUE(edit().revealedAddSeatSlots().empty());
    EXPECT_EQ(logged("[ADDSEAT] aimed elsewhere → the Add pill is put away, nothing fired").size(),
              1u);
}

// This test verifies the fill: the Add pill's firing stores a blank pill on its seat, keeps the
// ring showing the Add pill there, and opens the editor on the new pill; a later fire with no
// seat waiting only logs.
TEST_F(EditAddSeats, FiringTheAddPillStoresABlankAndOpensTheEditor) {
    model->slices = edit().withAddSeats(model->slices.peek());
    aim(indexOfSeat(6));
    edit().fillPendingAddSeat();
    const std::vector<SliceConfig> after = stored();
    ASSERT_EQ(after.size(), saved.size() + 1);
    const auto added = std::find_if(after.begin(), after.end(), [](const SliceConfig& p) {
        return p.isFaceless();
    });
    ASSERT_NE(added, after.end());
    EXPECT_EQ(added->slot, 6);
    EXPECT_TRUE(edit().revealedAddSeatSlots().empty());
    EXPECT_EQ(edit().liveEditRouteNow(), EditorRoute::main(added->id));
    EXPECT_EQ(logged("[ADDSEAT] slot 6 → the Add pill window").size(), 1u);

    edit().exitLiveEdit(false);
    edit().fillPendingAddSeat();
    EXPECT_EQ(logged("[ADDSEAT] no seat is waiting — nothing added").size(), 1u);
    EXPECT_EQ(stored().size(), after.size());
}

}  // namespace
}  // namespace kestramond::testing
