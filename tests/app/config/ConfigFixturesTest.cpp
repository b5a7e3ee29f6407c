// Whole files: a current file with the faults real files carry, and a broken one.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Kestramond/config/LayersDecodeReport.h"
#include "Kestramond/config/RadialConfig.h"

namespace kestramond {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KESTRAMOND_FIXTURES_DIR) + "/config/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const SliceConfig& pillNamed(const std::vector<SliceConfig>& pills, const std::string& label) {
    for (const auto& p : pills)
        if (p.label == label) return p;
    throw std::runtime_error("no pill " + label);
}

TEST(ConfigFixtures, CurrentFileIsRepairedAndSettles) {
    LayersDecodeReport report;
    RadialConfig config = RadialConfig::decode(fixture("current.json"), &report);
    EXPECT_FALSE(report.migration);
    EXPECT_EQ(report.notes,
              (std::vector<std::string>{
                  "universal: layer 2 repeated an id → re-minted",
                  "universal: start layer missing → layer 1",
                  "com.apple.Safari@github.com: not a menu key — kept as it is, never opened",
                  "apps: absent → created (4 layers, 0 pills on layer 1)",
                  "legacy keys beside `menus` IGNORED (never merged): switcherSlices",
              }));

    EXPECT_EQ(config.menuPosition, MenuPosition::cursor);
    EXPECT_EQ(config.doubleTapWindow, 0.6);
    EXPECT_EQ(config.appearance.cardGlass, "clear");
    EXPECT_EQ(config.appearance.pillSize, 58);
    ASSERT_EQ(config.designProfiles.size(), 1u);
    EXPECT_EQ(config.designProfiles[0].appearance.cardGlass, "apple");
    EXPECT_EQ(config.activeProfileIndex, 0);
    EXPECT_EQ(config.navigationProfiles.at(0).navScheme, NavScheme::wasd);
    EXPECT_EQ(config.triggerStage, TriggerStage::swipePast);

    const auto& home = config.menus.at("universal").layers.at(0).slices;
    EXPECT_EQ(pillNamed(home, "Links").openAs, FolderOpenStyle::strip);
    const SliceConfig& standup = pillNamed(home, "Standup");
    EXPECT_EQ(standup.actionType, std::optional<std::string>("launch"));
    EXPECT_EQ(standup.bundleId, std::optional<std::string>("com.tinyspeck.slackmacgap"));
    ASSERT_EQ(standup.thenSteps->size(), 2u);
    EXPECT_EQ((*standup.thenSteps)[1].stepCondition,
              std::optional<std::string>("front:com.tinyspeck.slackmacgap"));
    EXPECT_FALSE(config.startSlices("ctx:com.apple.Safari").at(0).tint);
    EXPECT_TRUE(config.menus.contains("com.apple.Safari@github.com"));
    EXPECT_EQ(config.siteSlices.at("com.apple.Safari@github.com").at(0).label, "Issues");

    // Once written back the file settles: decoding what was written writes the same bytes.
    std::string saved = config.encode();
    LayersDecodeReport again;
    EXPECT_EQ(RadialConfig::decode(saved, &again).encode(), saved);
    EXPECT_EQ(again.notes, (std::vector<std::string>{
                               "com.apple.Safari@github.com: not a menu key — kept as it is, "
                               "never opened"}));
}

TEST(ConfigFixtures, BrokenFileNamesTheFaultyPill) {
    try {
        RadialConfig::decode(fixture("broken.json"), nullptr);
        FAIL() << "decoded";
    } catch (const platform::DecodingError& e) {
        EXPECT_EQ(e.codingPath(), "menus.ctx:com.apple.finder.layers[1].slices[0].children[2].hotkey");
    }
}

}  // namespace
}  // namespace kestramond
