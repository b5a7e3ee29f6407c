// The dragged alternate's anchors and the revealed alternate's boxes and z.

#include "Kestramond/diagnostics/FrameTruth.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/EmptyBoxChrome.h"
#include "RingFixture.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::Point;
using platform::testing::tag;

// Each case changes the fixture's model, lets the probe read the resulting view tree, and compares
// positions with those that content computes for the same seat or shelf. Expected points are
// therefore derived from the current layout, with the hand's offset added where something is
// dragged.
class AlternatesTest : public testing::RingFixture {
protected:
    void SetUp() override {
        RingFixture::SetUp();
        FrameTruth::check();  // starts with no marks
    }
    // The hands are recorded for the frame check in a developer build.
    bool developerBuild() const override { return true; }
    Point shelfPillAt() { return probe().find(tag("shelfPill")).center(); }
};

// The dragged index is 2 in all three cases, so a seat other than 2 shows which source won: a pin
// of 5 beats the index, and an alternate's own slot 6 beats that same pin.
TEST_F(AlternatesTest, RootAlternateAnchorsBySlotThenPinThenIndex) {
    model.editArrangeMode = true;
    model.hand.offset = platform::Size(10, -4);
    struct Case {
        std::optional<int> altSlot;
        std::optional<int> pin;
        int seat;
    };
    const Case cases[] = {{std::nullopt, std::nullopt, 2}, {std::nullopt, 5, 5}, {6, 5, 6}};
    for (const Case& c : cases) {
        SliceConfig main = withAlt(pill("m"), c.altSlot);
        setRow(2, main);
        // The pin is keyed by the id of the alternate's action, not the pill's. The model outlives
        // each pass of the loop, so a case without a pin has to clear the previous one.
        if (c.pin)
            model.altDragOriginPin =
                std::unordered_map<platform::Uuid, int>{{main.altAction()->id, *c.pin}};
        else
            model.altDragOriginPin = std::nullopt;
        model.editDragAltIndex = 2;
        resetHost();
        // Drops the marks left so far, so the last pending mark read below comes from drawing this
        // case.
        FrameTruth::check();
        const Point anchor = content.arrangeShelfPoint(ArrangeSurface::root, c.seat);
        const Point at = shelfPillAt();
        EXPECT_NEAR(at.x, anchor.x + 10, 1e-9);
        EXPECT_NEAR(at.y, anchor.y - 4, 1e-9);
        ASSERT_FALSE(FrameTruth::pending().empty());
        const FrameTruth::Mark& mark = FrameTruth::pending().back();
        EXPECT_EQ(mark.kind, FrameTruth::Kind::hand);
        EXPECT_EQ(mark.who, "hand.root\u2325");
        EXPECT_EQ(mark.ring, "live");
        EXPECT_EQ(mark.seat, -1);
        EXPECT_EQ(mark.id, main.altAction()->id);
    }
}

TEST_F(AlternatesTest, FolderAlternateFollowsTheHandFromTheFrozenAnchor) {
    setRow(1, folder("Apps"));
    openFolder(1, 4);
    std::vector<SliceConfig> petals = model.satelliteSlices();
    petals[1] = withAlt(petals[1]);
    model.satelliteSlices = petals;
    model.editArrangeMode = true;
    model.editDragSatAltIndex = 1;
    model.editDragSatAltID = petals[1].altAction()->id;
    model.editDragSatFrozenAnchor = Point(50, 60);
    model.hand.offset = platform::Size(3, 4);
    expectNear(shelfPillAt(), {53, 64});
    EXPECT_EQ(FrameTruth::pending().back().who, "hand.folder\u2325");

    // Without a frozen anchor the pill hangs from the petal's current shelf centre, still moved by
    // the hand's (3, 4).
    model.editDragSatFrozenAnchor = std::nullopt;
    const Point shelf = content.satShelfCenter(content.satAltShelfOrd(1));
    expectNear(shelfPillAt(), {shelf.x + 3, shelf.y + 4});

    // Another id: the folder case does not apply and no root drag runs either.
    model.editDragSatAltID = platform::Uuid::random();
    EXPECT_FALSE(probe().exists(tag("shelfPill")));
    // The folder drag's index is still 1 here, yet its unmatched id lets the root drag take over
    // with the same hand offset.
    setRow(2, withAlt(pill("m")));
    model.editDragAltIndex = 2;
    const Point root = content.arrangeShelfPoint(ArrangeSurface::root, 2);
    expectNear(shelfPillAt(), {root.x + 3, root.y + 4});
}

TEST_F(AlternatesTest, HandTicksRedrawOnlyWhileAnAlternateIsDragged) {
    model.editArrangeMode = true;
    setRow(2, withAlt(pill("m")));
    host();
    const auto readers = [&] {
        return probe().find(platform::testing::type<HandReader>()).evaluations();
    };
    const int idle = readers();
    model.hand.offset = platform::Size(1, 1);
    EXPECT_EQ(readers(), idle) << "the idle hand clock never publishes";
    model.editDragAltIndex = 2;
    // The baseline is taken again because starting the drag may itself evaluate the reader; the
    // next hand move must then add exactly one.
    const int live = readers();
    model.hand.offset = platform::Size(2, 2);
    EXPECT_EQ(readers(), live + 1);
}

TEST_F(AlternatesTest, FacelessRevealedPillShowsTheEmptyBoxAtItsMappedSeat) {
    SliceConfig blank;
    blank.id = platform::Uuid::random();
    setRow(3, blank);
    ASSERT_TRUE(blank.isFaceless());
    model.revealedPillID = blank.id;
    const auto box = [&] {
        return probe()
            .find(platform::testing::type<EmptyBoxChrome<ui::RoundedRectangle>>())
            .center();
    };
    expectNear(box(), content.ghostSlotCenter(3, 1), 1e-6);
    // Entry 3 of the table is 6, so the pill in row 3 is expected at seat 6.
    model.seatTableOverride = std::vector<int>{0, 1, 2, 6, 4, 5, 3, 7};
    resetHost();
    expectNear(box(), content.ghostSlotCenter(6, 1), 1e-6);
}

TEST_F(AlternatesTest, RevealedPetalWithoutAlternateFadesInOnTheShelfAndSettlesAtZeroZ) {
    setRow(1, folder("Apps"));
    openFolder(1, 4);
    model.revealedPillID = model.satelliteSlices()[2].id;
    model.altRevealing = true;
    // The reveal is at 0.4, yet the box is expected right on the shelf centre: progress does not
    // move it.
    model.setAltRevealT(0.4);
    EXPECT_EQ(content.revealedAltZ(), -1);
    const auto box =
        probe().find(platform::testing::type<EmptyBoxChrome<ui::RoundedRectangle>>());
    expectNear(box.center(), content.satShelfCenter(content.satAltShelfOrd(2)), 1e-6);
    model.altRevealing = false;
    EXPECT_EQ(content.revealedAltZ(), 0);

    std::vector<SliceConfig> petals = model.satelliteSlices();
    petals[2] = withAlt(petals[2]);
    model.satelliteSlices = petals;
    // The same petal now has an alternate and the layer is active, which lifts z from 0 to 21.
    model.altLayerActive = true;
    EXPECT_EQ(content.revealedAltZ(), 21) << "its alternate rises over the petal band";
    model.editArrangeMode = true;
    EXPECT_FALSE(probe().exists(tag("arrangeAltPillLeg")));
}

}  // namespace
}  // namespace kestramond
