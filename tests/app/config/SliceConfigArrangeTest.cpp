// The configuration's pill record as the arrange engine's item: blanks the engine makes are
// empty seat pills, the engine's moves and decisions work on real pills, and what they leave
// (seats, parked alternatives, link flags) survives the record's coding.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/arrange/CarryFit.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {
namespace {

SliceConfig arrangePill(const std::string& label, std::optional<int> slot = std::nullopt) {
    SliceConfig p = SliceConfig::blank(platform::Uuid::random());
    p.label = label;
    p.slot = slot;
    return p;
}

std::vector<std::string> arrangeLabelsBySeat(const std::vector<SliceConfig>& list, int n) {
    const std::vector<int> table = DualList::slotTable(list, n);
    std::vector<std::string> out(static_cast<std::size_t>(n), ".");
    for (std::size_t i = 0; i < list.size(); ++i)
        out[static_cast<std::size_t>(table[i])] = list[i].isFaceless() ? "_" : list[i].label;
    return out;
}

TEST(SliceConfigArrange, TheEngineMovesRealPillsAndItsBlanksAreEmptySeats) {
    std::vector<SliceConfig> ring;
    for (int i = 0; i < 5; ++i) ring.push_back(arrangePill("P" + std::to_string(i), i));
    ring[1].setAltItem(arrangePill("loose", 3));
    ring[1].altActionBox->front().unlinked = true;

    // A hover over seat 4 while inserting: a rotate, previewed and applied.
    const auto rowOf = [](int ord) -> std::optional<int> { return ord; };
    const auto no = [](int) { return false; };
    const auto yes = [](int) { return true; };
    SatHover::Candidates near;
    near.petalOrd = 4;
    near.petalDist = 3;
    const SatHover::Decision decision =
        SatHover::decide(SatHover::Held::main(0), near, 20, 5, 8, false, false, true, false, rowOf,
                         no, yes, 0, no, no, false, false);
    ASSERT_EQ(decision.op, SatHover::Op::rotate(0, 4));
    const auto edit = [&decision](std::vector<SliceConfig>& list) {
        return SatHover::apply(decision.op, list, 8, std::nullopt, std::nullopt, std::nullopt);
    };
    EXPECT_EQ(DualList::preview(ring, 8, edit).mainDelta,
              (std::vector<int>{4, -1, -1, -1, -1, 0, 0, 0}));
    ASSERT_TRUE(edit(ring));
    EXPECT_EQ(arrangeLabelsBySeat(ring, 8),
              (std::vector<std::string>{"P1", "P2", "P3", "P4", "P0", ".", ".", "."}));

    // The eight-seat ring's free seats fill with blanks that are empty seat pills.
    const std::vector<platform::Uuid> blanks = DualList::fillBlanks(ring, 8);
    ASSERT_EQ(blanks.size(), 3u);
    for (const SliceConfig& pill : ring) {
        if (pill.id != blanks[0]) continue;
        EXPECT_TRUE(pill.isFaceless());
        EXPECT_FALSE(pill.altAction());
    }

    // What the engine left survives the record's coding.
    std::vector<SliceConfig> decoded;
    for (const SliceConfig& pill : ring) decoded.push_back(SliceConfig::decode(pill.encode()));
    EXPECT_EQ(DualList::slotTable(decoded, 8), DualList::slotTable(ring, 8));
    const std::optional<int> host = DualList::shownAltHost(decoded, 8, 3);
    ASSERT_TRUE(host);
    const std::optional<SliceConfig> loose = decoded[static_cast<std::size_t>(*host)].altItem();
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->label, "loose");
    EXPECT_TRUE(loose->unlinked);
    EXPECT_EQ(loose->slot, 3);
}

TEST(SliceConfigArrange, ACarriedCoupleLandsInAFolderOfRealPills) {
    std::vector<SliceConfig> folder;
    for (int i = 0; i < 6; ++i) folder.push_back(arrangePill("F" + std::to_string(i), i));
    SliceConfig couple = arrangePill("C");
    couple.setAltItem(arrangePill("c", 2));
    ASSERT_EQ(CarryFit::firstFree(folder, 7, couple), CarryFit::Spot::main(6));
    ASSERT_TRUE(CarryFit::land(folder, 7, couple, CarryFit::Spot::main(6)));
    EXPECT_EQ(folder.back().slot, 6);
    EXPECT_EQ(folder.back().altItem()->slot, std::nullopt);
    EXPECT_FALSE(CarryFit::folderTakes(folder, arrangePill("one more")));
}

}  // namespace
}  // namespace kestramond
