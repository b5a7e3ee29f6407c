// The folder's seat story for the log and claiming a clicked blank placeholder.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"

namespace kestramond {
namespace {

class ArrangeSeatStory : public testing::ArrangeFixture {};

// This test verifies the story's lines: a main that keeps its seat says nothing, a moved one
// names its seats (and the shelf), an alternative always speaks (riding or gliding), long names
// are cut at twelve characters without splitting one, an empty label falls back to the name and
// then to "·", and an empty preview moves nothing.
TEST_F(ArrangeSeatStory, Lines) {
    std::vector<SliceConfig> petals = pills(3);
    petals[0].label = "Ünïcödé-Längthy-Name";
    SliceConfig riding = pill("");
    riding.name = "Named";
    petals[1].setAltAction(riding);
    SliceConfig parked = pill("");
    parked.slot = 4;
    petals[2].setAltAction(parked);
    openFolder(3, 0, petals);
    KestramondModel& m = *model;
    const auto id = [&](int i) { return m.satelliteSlices.peek()[static_cast<std::size_t>(i)].id; };
    const auto altID = [&](int i) {
        return m.satelliteSlices.peek()[static_cast<std::size_t>(i)].altAction()->id;
    };

    EXPECT_EQ(ArrangeDrag::dragSeatStory({}, m), "(nothing moves)");
    EXPECT_EQ(ArrangeDrag::dragSeatStory({{id(1), {1, false}}}, m), "(nothing moves)");
    EXPECT_EQ(ArrangeDrag::dragSeatStory({{id(0), {2, true}}}, m),
              "M'Ünïcödé-Läng' 0→2⌥seat [glide]");
    EXPECT_EQ(ArrangeDrag::dragSeatStory({{id(1), {1, false}}, {altID(1), {1, true}}}, m),
              "A'Named' →1 [rides host]");
    EXPECT_EQ(ArrangeDrag::dragSeatStory({{id(2), {0, false}}, {altID(2), {3, false}}}, m),
              "M'p2' 2→0 [glide] | A'·' →3MAIN seat [glide]");
}

// This test verifies claiming a blank: only a faceless pill in the placeholder set moves to the
// pending slot; a pill with a face, or one not in the set, changes nothing.
TEST_F(ArrangeSeatStory, ClaimFolderBlank) {
    const SliceConfig blank = SliceConfig::blank(platform::Uuid::random());
    const SliceConfig stranger = SliceConfig::blank(platform::Uuid::random());
    SliceConfig faced = pill("face");
    ring->arrangeMode().arrangeEmptySliceIDsForTesting() = {blank.id, faced.id};

    ring->arrangeDrag().claimFolderBlank(faced);
    ring->arrangeDrag().claimFolderBlank(stranger);
    EXPECT_EQ(ring->arrangeMode().pendingArrangeAddIDForTesting(), std::nullopt);
    EXPECT_EQ(ring->arrangeMode().arrangeEmptySliceIDsForTesting().size(), 2u);

    ring->arrangeDrag().claimFolderBlank(blank);
    EXPECT_EQ(ring->arrangeMode().pendingArrangeAddIDForTesting(), blank.id);
    EXPECT_FALSE(ring->arrangeMode().arrangeEmptySliceIDsForTesting().contains(blank.id));
    EXPECT_TRUE(ring->arrangeMode().arrangeEmptySliceIDsForTesting().contains(faced.id));
}

}  // namespace
}  // namespace kestramond
