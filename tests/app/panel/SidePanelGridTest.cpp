// The direction-key grid: cells show the hand layout, record through the recorder's value and
// refusal hooks, and write the stored layout; the cluster switches rewrite the cluster list.

#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "tests/app/panel/PanelFixture.h"

namespace kestramond::testing {
namespace {

class SidePanelGridTest : public PanelFixture {
protected:
    // The recorder of a cell as the grid built it.
    HotkeyRecorderField cell(const std::string& side, int index) {
        settle();
        const platform::testing::Found found = probe().find(tag("cell " + side + " " + std::to_string(index)))
                                .find(type<HotkeyRecorderField>());
        return static_cast<const platform::ui::BoxOf<HotkeyRecorderField>&>(*found.node().node->box)
            .value;
    }
    std::vector<std::int64_t> stored(const std::string& side) {
        if (!live().directionKeyMap) return {};
        return live().directionKeyMap->at(side);
    }
    std::string footer() {
        settle();
        if (probe().exists(tag("dirRefusal"))) return probe().find(tag("dirRefusal")).text();
        return probe().find(tag("dirHint")).text();
    }
};

constexpr const char* kHint = "Click a key to record another · ⌫ removes it";

// This test verifies the cells: the standard layout shows; a key another slot holds is refused
// with the footer's text and no change; an unreadable key is refused without touching the
// footer; an accepted key stores the layout (only `directionKeyMap`) and brings the hint back;
// ⌫ stores −1; a write that does not parse changes nothing.
TEST_F(SidePanelGridTest, CellsRecordRefuseAndStoreTheLayout) {
    mount(SidePanelTab::use);
    EXPECT_EQ(cell("left", 0).value.get(), "w");
    EXPECT_EQ(cell("left", 1).value.get(), "a");
    EXPECT_EQ(cell("right", 0).value.get(), "[");
    EXPECT_EQ(cell("right", 0).placeholder, "—");
    EXPECT_EQ(footer(), kHint);

    const std::string taken = "w is already ↑ in the left hand — remove it there first";
    EXPECT_EQ(cell("right", 1).refuses("w"), taken);
    EXPECT_EQ(footer(), taken);
    EXPECT_EQ(cell("right", 1).refuses("up"), "up is already ↑ in the arrows — remove it there first");
    EXPECT_EQ(cell("right", 1).refuses("ctrl+"), "That key cannot be recorded");
    EXPECT_EQ(footer(), "up is already ↑ in the arrows — remove it there first")
        << "an unreadable key leaves the footer";
    EXPECT_EQ(cell("left", 0).refuses("w"), std::nullopt) << "its own slot";
    EXPECT_FALSE(live().directionKeyMap) << "refusals write nothing";

    Saved recorded = savedBy([&] {
        ASSERT_EQ(cell("right", 1).refuses("k"), std::nullopt);
        cell("right", 1).value.set("k");
    });
    EXPECT_EQ(recorded.saves, 1u);
    for (const std::string& path : recorded.paths) EXPECT_EQ(path.rfind("directionKeyMap", 0), 0u) << path;
    EXPECT_EQ(stored("right"), (std::vector<std::int64_t>{33, 40, 39, 42}));
    EXPECT_EQ(stored("left"), (std::vector<std::int64_t>{13, 0, 1, 2}));
    EXPECT_EQ(cell("right", 1).value.get(), "k");
    EXPECT_EQ(footer(), kHint);

    cell("left", 0).value.set("");
    settle();
    EXPECT_EQ(stored("left"), (std::vector<std::int64_t>{-1, 0, 1, 2}));
    EXPECT_EQ(cell("left", 0).value.get(), "");
    cell("left", 0).value.set("");
    settle();
    EXPECT_EQ(stored("left"), (std::vector<std::int64_t>{-1, 0, 1, 2})) << "an empty slot again";

    Saved nothing = savedBy([&] { cell("left", 2).value.set("ctrl+"); });
    EXPECT_TRUE(nothing.paths.empty());
    EXPECT_EQ(cell("left", 2).value.get(), "s");
}

// This test verifies the cluster switches: old names read as the hands, the first change writes
// the clusters in their fixed order and drops unknown names; a dimmed column keeps its keys.
TEST_F(SidePanelGridTest, ClusterSwitchesRewriteTheClusterList) {
    editConfig([](RadialConfig& c) { c.directionKeys = {"wasd", "bogus", "arrows"}; });
    Probe& p = mount(SidePanelTab::use);
    const auto switchOf = [&](const char* cluster) {
        return p.find(tag(std::string("cluster ") + cluster)).find(control(Kind::toggle));
    };
    EXPECT_EQ(switchOf("arrows").value(), "on");
    EXPECT_EQ(switchOf("left").value(), "on");
    EXPECT_EQ(switchOf("right").value(), "off");
    switchOf("right").press();
    settle();
    EXPECT_EQ(live().directionKeys, (std::vector<std::string>{"arrows", "left", "right"}));
    switchOf("left").press();
    settle();
    EXPECT_EQ(live().directionKeys, (std::vector<std::string>{"arrows", "right"}));
    EXPECT_EQ(cell("left", 0).value.get(), "w") << "a dimmed column still shows its keys";
}

}  // namespace
}  // namespace kestramond::testing
