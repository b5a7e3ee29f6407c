/*
 * Checks the rules of a directory strip that need no file system: the stored names and ids, the
 * scroll arithmetic, the thumbnail crop and the decisions about a drop. Each call gets plain
 * numbers, enum values or strings and is compared with a result worked out by hand. The scroll
 * checks use a page of 7 pills and, where a pitch is needed, 33 points per pill.
 */
#include "KestramondCore/strips/DirectoryStrip.h"

#include <gtest/gtest.h>

#include "KestramondCore/model/LayerIDs.h"

namespace kestramond {
namespace {

using Range = DirectoryStrip::Range;

// This test verifies the stored names: raw values are the case names, titles are never parsed,
// and the filters admit their kinds.
TEST(DirectoryStripTest, NamesTitlesAndFilters) {
    // Looping over the full lists makes a newly listed case fail here if its name does not convert
    // back.
    for (auto key : DirectoryStrip::allSortKeys)
        EXPECT_EQ(DirectoryStrip::sortKeyFromString(DirectoryStrip::toString(key)), key);
    for (auto filter : DirectoryStrip::allFilters)
        EXPECT_EQ(DirectoryStrip::filterFromString(DirectoryStrip::toString(filter)), filter);
    for (auto kind : DirectoryStrip::allKinds)
        EXPECT_EQ(DirectoryStrip::kindFromString(DirectoryStrip::toString(kind)), kind);
    // Parsing is case-sensitive, so the title "Name" is refused although the stored "name" is
    // accepted.
    EXPECT_EQ(DirectoryStrip::sortKeyFromString("Name"), std::nullopt);
    EXPECT_EQ(DirectoryStrip::sortKeyFromString("dateAdded"), DirectoryStrip::SortKey::dateAdded);
    EXPECT_EQ(DirectoryStrip::filterFromString("PDFs"), std::nullopt);
    EXPECT_EQ(DirectoryStrip::title(DirectoryStrip::SortKey::dateModified), "Date Modified");
    EXPECT_EQ(DirectoryStrip::title(DirectoryStrip::Filter::pdfs), "PDFs");
    EXPECT_EQ(DirectoryStrip::standardSort, DirectoryStrip::SortKey::dateAdded);

    using Kind = DirectoryStrip::Kind;
    using Filter = DirectoryStrip::Filter;
    for (auto kind : DirectoryStrip::allKinds) {
        EXPECT_TRUE(DirectoryStrip::admits(Filter::all, kind));
        EXPECT_EQ(DirectoryStrip::admits(Filter::pdfs, kind), kind == Kind::pdf);
        EXPECT_EQ(DirectoryStrip::admits(Filter::folders, kind), kind == Kind::folder);
        EXPECT_EQ(DirectoryStrip::fillsPill(kind), kind == Kind::image || kind == Kind::movie);
    }
    // The prefix is part of the hashed text, so a strip and an item for the same path get
    // different ids. Changing a prefix changes every id derived from it.
    EXPECT_EQ(DirectoryStrip::stripID("/a"), LayerIDs::deterministic("dirStrip:/a", 0));
    EXPECT_EQ(DirectoryStrip::itemID("/a"), LayerIDs::deterministic("dirItem:/a", 0));
    EXPECT_NE(DirectoryStrip::stripID("/a"), DirectoryStrip::itemID("/a"));
}

// This test verifies the scroll windows: the prepared range, the first visible entry, snapping
// to whole pills within the last page, and which ends fade.
TEST(DirectoryStripTest, VisibleReadySnappedAndFades) {
    EXPECT_TRUE(DirectoryStrip::ready(0, 0, 7, 7).empty());
    // The range is half-open and reaches 7 before the first entry and 7 + 7 after it, cut to the
    // list. First entry 100 of 30 is pulled back to 29, giving 22 up to 30.
    EXPECT_EQ(DirectoryStrip::ready(100, 30, 7, 7), (Range{22, 30}));
    EXPECT_EQ(DirectoryStrip::ready(0, 30, 7, 7), (Range{0, 14}));
    EXPECT_EQ(DirectoryStrip::ready(-4, 3, 7, 7), (Range{0, 3}));
    EXPECT_EQ(DirectoryStrip::ready(10, 30, 7, 7), (Range{3, 24}));

    EXPECT_EQ(DirectoryStrip::firstVisible(-40, 33), 0);
    EXPECT_EQ(DirectoryStrip::firstVisible(40, 0), 0);
    // The division rounds down: 65.9 / 33 is just under 2, so pill 1 still counts as the first
    // visible one.
    EXPECT_EQ(DirectoryStrip::firstVisible(65.9, 33), 1);
    EXPECT_EQ(DirectoryStrip::firstVisible(66, 33), 2);

    // Five pills fit on a page of seven, so there is nothing to scroll and each offset gives 0.
    for (double offset : {-50.0, 0.0, 20.0, 500.0})
        EXPECT_EQ(DirectoryStrip::snapped(offset, 33, 5, 7), 0) << offset;
    // The last page starts at pill 20 - 7 = 13, and 13 * 33 = 429 is the largest offset.
    EXPECT_EQ(DirectoryStrip::snapped(500, 33, 20, 7), 429);
    EXPECT_EQ(DirectoryStrip::snapped(49.5, 33, 20, 7), 66);  // 1.5 pills round up
    EXPECT_EQ(DirectoryStrip::snapped(49.4, 33, 20, 7), 33);
    EXPECT_EQ(DirectoryStrip::snapped(40, 0, 20, 7), 0);

    // An end fades only when entries lie beyond it: with 8 entries and 7 visible, starting at 1
    // reaches the end, so only the leading side fades.
    EXPECT_EQ(DirectoryStrip::fades(0, 7, 7), (DirectoryStrip::Fades{false, false}));
    EXPECT_EQ(DirectoryStrip::fades(0, 8, 7), (DirectoryStrip::Fades{false, true}));
    EXPECT_EQ(DirectoryStrip::fades(1, 8, 7), (DirectoryStrip::Fades{true, false}));
}

// This test verifies the thumbnail crop and the drop rules.
TEST(DirectoryStripTest, CropAndDrops) {
    EXPECT_EQ(DirectoryStrip::fillCrop(1920, 1080), platform::Rect(420, 0, 1080, 1080));
    // The crop is a centred square on the shorter side with its origin rounded down to a whole
    // number: (5 - 2) / 2 = 1.5 becomes 1.
    EXPECT_EQ(DirectoryStrip::fillCrop(5, 2), platform::Rect(1, 0, 2, 2));
    EXPECT_EQ(DirectoryStrip::fillCrop(3, 8), platform::Rect(0, 2, 3, 3));

    EXPECT_TRUE(DirectoryStrip::dropMoves(false, true));
    EXPECT_FALSE(DirectoryStrip::dropMoves(true, true));
    EXPECT_FALSE(DirectoryStrip::dropMoves(false, false));

    const std::string home = "/home/sam";
    // Both paths are compared after normalising: "~" becomes the given home, a trailing slash is
    // ignored and ".." is resolved.
    EXPECT_TRUE(DirectoryStrip::dropIsCancel(std::string("~/Downloads/"), "/home/sam/Downloads",
                                             home));
    EXPECT_TRUE(DirectoryStrip::dropIsCancel(std::string("/home/sam/x/../Downloads"),
                                             "/home/sam/Downloads", home));
    // With no source path there is nothing to match, so the drop is not a cancel.
    EXPECT_FALSE(DirectoryStrip::dropIsCancel(std::nullopt, "/home/sam/Downloads", home));
    EXPECT_FALSE(DirectoryStrip::dropIsCancel(std::string("~/Desktop"), "/home/sam/Downloads",
                                              home));
}

}  // namespace
}  // namespace kestramond
