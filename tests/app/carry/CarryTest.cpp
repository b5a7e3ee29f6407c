// A pill carried across rings in arrange mode: what a lift takes out of a copy of the stored rings,
// the spot under the hand and whether the pill fits there, the landing's one commit (an emptied
// folder going to the library's history), the spring that opens a folder after its dwell, a full
// folder's refusal, and letting go.

#include "../arrange/ArrangeFixture.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/carry/SpringCarryState.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/cues/HapticFeel.h"

namespace kestramond::testing {
namespace {

using platform::Point;

// Drives the carry directly, without a full hand gesture: a ring is stored, a pill is lifted out
// of a copy of it, and the resulting move is planted in the carry's state. The carry is then
// dropped at a point, sprung into a folder or ended with the session. Results are read from the
// stored rings, the model, the log and the felt haptics. The order matters, because ids come from
// the stored rows and so the ring must be arranged before a carry origin can be built.
class CarryTest : public ArrangeFixture {
protected:
    RingCarry& carry() { return ring->ringCarry(); }
    static SliceConfig folder(std::string label, std::vector<SliceConfig> children) {
        SliceConfig f = pill(std::move(label));
        f.actionType = "submenu";
        // Children take seats by their position in the list, replacing any slot they came with.
        for (std::size_t i = 0; i < children.size(); ++i) children[i].slot = static_cast<int>(i);
        f.children = std::move(children);
        return f;
    }
    // Root seats 0..2: "p0", the folder "Docs" of `docs` pills, "p2"; seats 3..7 free.
    std::vector<SliceConfig> arrangeWithDocs(int docs) {
        arrangeRoot({pill("p0"), folder("Docs", pills(docs, "d")), pill("p2")});
        // Hands back the rows as the store holds them, so tests can take ids from them and later
        // compare the store with them.
        return stored();
    }
    SpringMove carried(const CarryOrigin& origin, SatHover::Take take) {
        // The lift edits the list it is given. Working on a copy leaves the store as it was, as
        // during a real carry.
        std::vector<SliceConfig> copy = stored();
        std::optional<SliceConfig> lifted = carry().takeCarried(origin, take, copy);
        EXPECT_TRUE(lifted);
        // EXPECT_TRUE lets the test run on after a failed lift, so an empty optional falls back to
        // a default pill instead of being dereferenced.
        return SpringMove{origin, take, lifted.value_or(SliceConfig{})};
    }
};

TEST_F(CarryTest, LiftsTakeFromACopyAndAnEmptiedFolderGoes) {
    std::vector<SliceConfig> rows{pill("p0"), withAlt(pill("p1")),
                                  folder("Docs", {pill("only")})};
    arrangeRoot(rows);
    rows = stored();
    const platform::Uuid docs = rows[2].id;
    const platform::Uuid only = (*rows[2].children)[0].id;
    struct Case {
        CarryOrigin origin;
        SatHover::Take take;
        std::optional<std::string> lifted;
        // Labels left in the copy. A whole lift drops the row, three becoming two; a main-only
        // lift keeps the row with a blank label, since its alternative still sits there. Lifting
        // the only child removes "Docs" too, and an unknown child id changes nothing.
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {CarryOrigin::root(rows[0].id), SatHover::Take::whole, "p0", {"p1", "Docs"}},
        {CarryOrigin::root(rows[1].id), SatHover::Take::mainOnly, "p1", {"p0", "", "Docs"}},
        {CarryOrigin::folder(docs, only), SatHover::Take::whole, "only", {"p0", "p1"}},
        {CarryOrigin::folder(docs, platform::Uuid::random()), SatHover::Take::whole,
         std::nullopt, {"p0", "p1", "Docs"}},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, because takeCarried changes the list and one case would otherwise
        // spoil the next.
        std::vector<SliceConfig> copy = rows;
        const std::optional<SliceConfig> got = carry().takeCarried(c.origin, c.take, copy);
        EXPECT_EQ(got ? std::optional(got->label) : std::nullopt, c.lifted);
        EXPECT_EQ(labels(copy), c.left);
    }
    // The alternative left behind by a main-only lift stays in the ring, and the carried pill
    // travels single.
    std::vector<SliceConfig> copy = rows;
    const auto main = carry().takeCarried(CarryOrigin::root(rows[1].id),
                                          SatHover::Take::mainOnly, copy);
    ASSERT_TRUE(main);
    // The lifted main must not bring its alternative along, or "p1 alt" would exist both in the
    // hand and in the ring.
    EXPECT_FALSE(CarryFit::isCouple(*main));
    ASSERT_TRUE(copy[1].altAction());
    EXPECT_EQ(copy[1].altAction()->label, "p1 alt");
    EXPECT_EQ(stored().size(), 3u) << "nothing written";
}

TEST_F(CarryTest, TheSpotUnderTheHandAndWhetherThePillFits) {
    const std::vector<SliceConfig> rows = arrangeWithDocs(2);
    const SpringMove move = carried(CarryOrigin::root(rows[0].id), SatHover::Take::whole);
    // The second case probes 1 pt short of this distance: with a pill size of 40 the reach is 34,
    // and the point lies 33 pt from seat 5.
    const double reach = 0.85 * pillSize();
    struct Case {
        Point at;
        std::optional<CarryFit::Spot> spot;
        // Finding a spot and fitting there are separate answers. Seat 2 is found but held by "p2",
        // so it has a spot and no target; the hub has neither.
        bool fits;
    };
    const Case cases[] = {
        {seat(4), CarryFit::Spot::main(4), true},
        {outward(seat(5), -(reach - 1)), CarryFit::Spot::main(5), true},
        {seat(2), CarryFit::Spot::main(2), false},
        {seat(0), CarryFit::Spot::main(0), true},  // its own seat, empty while carried
        {hub(), std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto spot = carry().carrySpot(c.at);
        EXPECT_EQ(spot ? std::optional(spot->spot) : std::nullopt, c.spot);
        EXPECT_EQ(carry().carryTarget(move, c.at).has_value(), c.fits);
    }
    // The shelf wins at the shelf radius when no farther than the nearest main seat.
    const auto shelfSpot = carry().carrySpot(shelf(4));
    ASSERT_TRUE(shelfSpot);
    EXPECT_EQ(shelfSpot->spot, CarryFit::Spot::shelf(4));
    // While a folder is open only its seats count.
    model->satelliteParent = 1;
    // The parent is the index of "Docs" in the root rows, and the slices are its children;
    // together they make the model show that folder as open.
    model->satelliteSlices = *rows[1].children;
    const auto inFolder = carry().carrySpot(seat(4));
    // Root seat 4 may lie out of reach of the open folder's seats, so finding no spot is accepted.
    // A spot that is found must belong to the folder and not to the root.
    if (inFolder) {
        EXPECT_EQ(inFolder->dest, CarryDest::folder(rows[1].id));
        EXPECT_EQ(inFolder->surface, ArrangeSurface::satellite);
    }
}

TEST_F(CarryTest, TheLastPillOfAFolderLandsOnTheRootAndTheFolderGoes) {
    const std::vector<SliceConfig> rows = arrangeWithDocs(1);
    const platform::Uuid docs = rows[1].id;
    const SpringMove move =
        carried(CarryOrigin::folder(docs, (*rows[1].children)[0].id), SatHover::Take::whole);
    // Plants the move as if the pill were already riding the hand, skipping the hold and the
    // dwell.
    carry().springCarryForTesting().springMove = move;
    // The library is shared, so the test measures growth from here instead of expecting an exact
    // size.
    const std::size_t before = PillLibrary::shared().deleted.get().size();
    EXPECT_TRUE(carry().endSpringMove(seat(5)));
    EXPECT_FALSE(carry().springCarry().springMove);
    std::vector<std::string> shown = labels(stored());
    // Rows with a blank label are dropped so that only the named pills and their order are
    // compared.
    std::erase(shown, std::string());
    EXPECT_EQ(shown, (std::vector<std::string>{"p0", "p2", "d0"}));
    for (const SliceConfig& row : stored())
        if (row.label == "d0") {
            // The landed pill is last in the list, yet its slot is the seat it was dropped on;
            // list position and seat are separate.
            EXPECT_EQ(row.slot, 5);
        }
    ASSERT_EQ(PillLibrary::shared().deleted.get().size(), before + 1);
    // The newest deletion stands at the front of the history.
    EXPECT_EQ(PillLibrary::shared().deleted.get().front().slice.label, "Docs");
    ASSERT_FALSE(FiredToast::presented().empty());
    EXPECT_EQ(FiredToast::presented().back().view.text, "Removed the empty folder 'Docs'");
    EXPECT_EQ(logged("[CARRY] landed 'd0' (single) → the main menu main(5)").size(), 1u);
    EXPECT_FALSE(carry().endSpringMove(seat(5))) << "nothing carried any more";
}

TEST_F(CarryTest, NoRoomUnderTheHandFliesHomeAndWritesNothing) {
    const std::vector<SliceConfig> rows = arrangeWithDocs(1);
    const SpringMove move =
        carried(CarryOrigin::folder(rows[1].id, (*rows[1].children)[0].id), SatHover::Take::whole);
    carry().springCarryForTesting().springMove = move;
    // Seat 2 holds "p2". The call still returns true, because a carry was ended even though
    // nothing landed.
    EXPECT_TRUE(carry().endSpringMove(seat(2)));
    // The lift had emptied "Docs" in its copy only, so the stored folder must still be there with
    // "d0" inside.
    EXPECT_EQ(stored(), rows);
    EXPECT_EQ(logged("[CARRY] dismissed — no room under the hand for 'd0'; it flies home").size(),
              1u);
    EXPECT_EQ(felt(HapticFeel::cancel), 1u);
}

TEST_F(CarryTest, AHeldFolderSpringsOpenAfterTheDwellAndAFullOneRefuses) {
    withFrameClock();
    editConfig([](RadialConfig& c) { c.submenuStyle = "satellite"; });
    const std::vector<SliceConfig> rows = arrangeWithDocs(2);
    model->arrangeFolderMode = true;
    holdRoot(0);
    // The spring carries this take over into the move; "take whole" in the log line below comes
    // from it.
    ring->arrangeDrag().dragStateForTesting().springHeldTake = SatHover::Take::whole;
    carry().armSpring(FolderSpring::Target::folder(1));
    ASSERT_TRUE(carry().springCarry().springArm);
    // The two steps bracket the dwell: at 0.55 the spring is still armed, and at 0.55 + 0.1 = 0.65
    // it has sprung.
    advance(0.55);
    EXPECT_FALSE(carry().springCarry().springMove);
    EXPECT_EQ(logged("[SPRING] armed folder 'Docs' (seat 1)").size(), 1u);
    advance(0.1);
    // Springing clears the arm as well, so the same dwell cannot fire twice.
    EXPECT_FALSE(carry().springCarry().springArm);
    EXPECT_EQ(logged("[SPRING] disarmed — sprang").size(), 1u);
    EXPECT_EQ(logged("[SPRING] folder 'Docs' (seat 1) sprang — 'p0' rides the hand (take whole)")
                  .size(),
              1u);
    ASSERT_TRUE(carry().springCarry().springMove);
    EXPECT_EQ(carry().springCarry().springMove->slice.label, "p0");
    EXPECT_FALSE(model->editDragIndex.peek()) << "the drag was handed over";
    // The carried pill's seat shows empty, and the open folder is found again among the rest.
    ASSERT_TRUE(model->satelliteParent.peek());
    EXPECT_EQ(model->slices.peek()[static_cast<std::size_t>(*model->satelliteParent.peek())].label,
              "Docs");
    EXPECT_EQ(logged("[CARRY] the rings on screen: 'p0' is in the hand — its seat shows empty")
                  .size(),
              1u);
    EXPECT_EQ(stored(), rows) << "nothing written while carried";

    // A folder of seven has no room: refused, blocked until the hand leaves it.
    clearLog();
    // Drops the first carry before the ring is arranged anew, so that "p0" from the old ring is
    // not still in the hand.
    carry().springCarryForTesting() = {};
    arrangeRoot({pill("p0"), folder("Full", pills(7, "f")), pill("p2")});
    model->arrangeFolderMode = true;
    // This time the pill already rides the hand when the folder is armed, unlike the held drag
    // above.
    carry().springCarryForTesting().springMove =
        carried(CarryOrigin::root(stored()[0].id), SatHover::Take::whole);
    carry().armSpring(FolderSpring::Target::folder(1));
    // Past the dwell bracketed above, so the refusal comes from the full folder and not from too
    // short a wait.
    advance(0.7);
    EXPECT_EQ(logged("[SPRING] folder 'Full' (seat 1) is full — refused, nothing opens").size(),
              1u);
    // Remembering the refused target keeps a hand resting on the folder from arming it again and
    // repeating the refusal.
    EXPECT_EQ(carry().springCarry().springBlocked, FolderSpring::Target::folder(1));
    EXPECT_EQ(felt(HapticFeel::cancel), 1u);
    carry().armSpring(FolderSpring::Target::folder(1));
    EXPECT_FALSE(carry().springCarry().springArm) << "still blocked";
    // An empty target stands for the hand having left, which lifts the block.
    carry().armSpring(std::nullopt);
    EXPECT_FALSE(carry().springCarry().springBlocked);
}

TEST_F(CarryTest, LeavingArrangeLetsACarriedPillGoAndNothingMoves) {
    const std::vector<SliceConfig> rows = arrangeWithDocs(2);
    carry().springCarryForTesting().springMove =
        carried(CarryOrigin::root(rows[0].id), SatHover::Take::whole);
    // The reason passed in is repeated in the log line checked below, so the two texts must match.
    carry().endSpringForSession("arrange ended");
    EXPECT_FALSE(carry().springCarry().springMove);
    // The carry had changed only a copy, so letting go needs no undo in the store.
    EXPECT_EQ(stored(), rows);
    EXPECT_EQ(logged("[CARRY] the rings on screen: back on the store").size(), 1u);
    EXPECT_EQ(logged("[SPRING] the pill in the hand is let go — arrange ended; nothing moved")
                  .size(),
              1u);
}

}  // namespace
}  // namespace kestramond::testing
