#include "KestramondCore/model/PillProtocols.h"

#include <gtest/gtest.h>

#include "KestramondCore/model/MenuLayers.h"
#include "KestramondCore/model/PillIDs.h"
#include "tests/core/model/TestPill.h"

namespace kestramond {
namespace {

using testing::pill;
using testing::TestPill;

// Pill types that miss one requirement each must not pass for a pill.
struct SeatAsNumber : TestPill {
    double slot = 0;  // a seat that is not an optional integer
};
struct NoBlankHost {
    platform::Uuid id;
    std::optional<int> slot;
    bool unlinked = false;
    std::optional<NoBlankHost> altItem() const { return std::nullopt; }
    void setAltItem(std::optional<NoBlankHost>) {}
    bool isFaceless() const { return true; }
};
struct ReadOnlyChildren {
    platform::Uuid id;
    std::vector<ReadOnlyChildren> subPills() const { return {}; }
    std::optional<ReadOnlyChildren> altPill() const { return std::nullopt; }
    void setAltPill(std::optional<ReadOnlyChildren>) {}
};

static_assert(PillTree<TestPill> && DualListItem<TestPill> && LaneFace<TestPill>);
static_assert(!DualListItem<SeatAsNumber>);
static_assert(!DualListItem<NoBlankHost>);
static_assert(!PillTree<ReadOnlyChildren>);
static_assert(!LaneFace<ReadOnlyChildren>);

// The core touches pills only through the protocols, so what a pill type answers decides what
// the core writes back: an absent child list stays absent, a present empty one stays present.
TEST(PillProtocols, WritesGoThroughThePillsOwnAccessors) {
    std::vector<TestPill> pills{pill("absent"), pill("empty").withChildren({}),
                                pill("two alternatives")};
    pills[2].altBox = std::vector<TestPill>{pill("first"), pill("second")};
    std::unordered_set<platform::Uuid> taken;
    PillIDs::remint(pills, taken);
    EXPECT_FALSE(pills[0].children);
    ASSERT_TRUE(pills[1].children);
    EXPECT_TRUE(pills[1].children->empty());
    ASSERT_TRUE(pills[2].altBox);
    EXPECT_EQ(pills[2].altBox->size(), 1u) << "writing the alternative keeps one element";

    auto archived = MenuLayers<TestPill>::archive({pill("main").withAlt(pill("alt"))});
    ASSERT_EQ(archived.size(), 2u);
    EXPECT_FALSE(archived[0].altBox) << "removing the alternative removes the box";

    TestPill blank = TestPill::blankHost();
    EXPECT_TRUE(blank.isFaceless());
    EXPECT_NE(blank.id, TestPill::blankHost().id);
}

}  // namespace
}  // namespace kestramond
