/*
 * Checks which drawing bands a goo tick must repaint. A GooPoseKey is snapshotted from the root
 * and satellite spring states, two keys are compared into a Change of three flags (present, root,
 * petals), and the change is then asked about one slot at a time. The tests cover those three
 * stages separately, so a failure points at the snapshot, the routing or the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/view/layers/GooPoseKey.h"

namespace kestramond {
namespace {

// The order here is the order of names in the expected strings below, so moving a slot means
// editing those too.
std::vector<RingBandSlot> gooPoseAllSlots() {
    return {RingBandSlot::rootRows(0),
            RingBandSlot::petals(),
            RingBandSlot::altRows(ArrangeSurface::root, 0),
            RingBandSlot::parkedAlts(true),
            RingBandSlot::greyMarks(ArrangeSurface::root),
            RingBandSlot::bodyRows(0),
            RingBandSlot::coverRows(),
            RingBandSlot::inkBodies(),
            RingBandSlot::emptyBoxes(ArrangeSurface::satellite),
            RingBandSlot::gooField()};
}

// The names of the slots a change marks, with the goo band's reason.
std::string gooPoseMarked(const GooPoseKey::Change& change) {
    std::string out;
    std::string gooReason;
    for (const RingBandSlot& slot : gooPoseAllSlots()) {
        std::string reason;
        if (!GooPoseKey::marks(slot, change, reason)) continue;
        if (slot.kind == RingBandSlot::Kind::gooField) gooReason = reason;
        out += std::string(slot.name()) + " ";
    }
    return out + "/ " + gooReason;
}

TEST(GooPoseKeyTest, SnapshotsTheSwellFactorsChargesAndPresence) {
    GooSpringState root;
    GooSpringState sat;
    root.hoverSwell[2] = {1.04, 3};
    sat.hoverSwell[1] = {1.02, 1};
    root.charge = 0.5;
    root.chargeIndex = 4;
    root.chargeFull = 1.06;
    root.present = 0.9;
    // Unlike the swell's velocity, the presence velocity counts: a later test changes it alone and
    // gets the present flag.
    root.presentVel = 2;
    const GooPoseKey key(root, sat);
    using Swell = std::vector<std::pair<int, double>>;
    EXPECT_EQ(key.rootSwell, (Swell{{2, 1.04}}));
    EXPECT_EQ(key.petalSwell, (Swell{{1, 1.02}}));
    EXPECT_EQ(key.rootCharge, (std::array<double, 3>{0.5, 4, 1.06}));
    // An untouched state gives charge 0, index -1 for no pill, and full factor 1.
    EXPECT_EQ(key.petalCharge, (std::array<double, 3>{0, -1, 1}));
    // The swell's velocity is not part of the key.
    root.hoverSwell[2].second = 9;
    EXPECT_EQ(GooPoseKey(root, sat), key);
}

TEST(GooPoseKeyTest, RoutesEachChangeToTheBandsThatMoveWithIt) {
    using Change = GooPoseKey::Change;
    EXPECT_EQ(gooPoseMarked(Change{}), "gooField / goo:tick");
    EXPECT_EQ(gooPoseMarked(Change{false, false, true}), "petals gooField / goo:petals");
    EXPECT_EQ(gooPoseMarked(Change{false, true, false}),
              "rootRows petals bodyRows coverRows inkBodies gooField / goo:root");
    EXPECT_EQ(gooPoseMarked(Change{true, false, true}),
              "rootRows petals altRows parkedAlts greyMarks bodyRows coverRows inkBodies "
              "emptyBoxes gooField / goo:present+petals");
    EXPECT_EQ((Change{true, true, true}).name(), "present+root+petals");
}

TEST(GooPoseKeyTest, ComparesBeforeAndAfterATick) {
    GooSpringState root;
    GooSpringState sat;
    const GooPoseKey before(root, sat);
    sat.hoverSwell[0] = {1.01, 0};
    EXPECT_EQ(GooPoseKey::change(before, GooPoseKey(root, sat)),
              (GooPoseKey::Change{false, false, true}));
    // The petal swell from the step above is still there, so both flags are expected against the
    // same earlier key.
    root.presentVel = 0.1;
    EXPECT_EQ(GooPoseKey::change(before, GooPoseKey(root, sat)),
              (GooPoseKey::Change{true, false, true}));
    // The charge itself is still 0; a new index alone is enough to set the root flag.
    root.chargeIndex = 2;
    EXPECT_TRUE(GooPoseKey::change(before, GooPoseKey(root, sat)).root);
}

}  // namespace
}  // namespace kestramond
