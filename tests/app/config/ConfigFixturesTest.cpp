// Whole files: a current file with the faults real files carry, and a broken one.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Kestramond/config/LayersDecodeReport.h"
#include "Kestramond/config/LegacyKeys.h"
#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/model/LayersCensus.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/config/PillLabels.h"

namespace kestramond {
namespace {

// Decodes complete configuration files from the fixtures directory and compares what comes out
// with exact expectations. `fixture` reads a file as text, `RadialConfig::decode` turns it into a
// configuration while filling a report, and the tests check the report's notes, then the values,
// then what `encode` writes. The two readable files are also decoded a second time from their own
// output, to show that repair or migration happens once and the result is stable. The broken file
// is checked by the path its error carries.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KESTRAMOND_FIXTURES_DIR) + "/config/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns a reference into the list passed in, so that list must outlive the result. The first
// pill with the label wins if there are several, and a missing one throws with its label, which
// ends the test with a readable reason.
const SliceConfig& pillNamed(const std::vector<SliceConfig>& pills, const std::string& label) {
    for (const auto& p : pills)
        if (p.label == label) return p;
    throw std::runtime_error("no pill " + label);
}

TEST(ConfigFixtures, CurrentFileIsRepairedAndSettles) {
    LayersDecodeReport report;
    RadialConfig config = RadialConfig::decode(fixture("current.json"), &report);
    // The file already has `menus`, so its old keys are noted and no migration takes place.
    EXPECT_FALSE(report.migration);
    // The whole list is compared, order included, so an additional note fails the test just as a
    // missing one does.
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
    // Fatal on purpose: the next line indexes the list.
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
    // An unset tint stays unset, with no default filled in.
    EXPECT_FALSE(config.startSlices("ctx:com.apple.Safari").at(0).tint);
    // The same key occurs in two places: the stray entry under `menus` is kept, and the site's
    // pills are read from `siteSlices`.
    EXPECT_TRUE(config.menus.contains("com.apple.Safari@github.com"));
    EXPECT_EQ(config.siteSlices.at("com.apple.Safari@github.com").at(0).label, "Issues");

    // Once written back the file settles: decoding what was written writes the same bytes.
    std::string saved = config.encode();
    LayersDecodeReport again;
    EXPECT_EQ(RadialConfig::decode(saved, &again).encode(), saved);
    // Of the five notes one is left. The repairs were saved and the old key was not written back,
    // but the stray menu key is preserved, so each decode mentions it again.
    EXPECT_EQ(again.notes, (std::vector<std::string>{
                               "com.apple.Safari@github.com: not a menu key — kept as it is, "
                               "never opened"}));
}

// Supplies the simulated desktop, which must know the pinned apps before the old file is decoded.
class ConfigFixturesOnDesktop : public platform::testing::PlatformFixture {};

TEST_F(ConfigFixturesOnDesktop, LegacyFileMovesIntoLayers) {
    // The pinned apps: Terminal runs, Notes is only installed.
    desktop().launch(
        {0, "com.apple.Terminal", "Terminal", "/System/Applications/Utilities/Terminal.app", ""});
    // The name is empty here, yet the pill rebuilt from this pin is expected to be labelled
    // "Notes".
    desktop().installedApps["com.apple.Notes"] = {0, "com.apple.Notes", "",
                                                  "/System/Applications/Notes.app", ""};
    const std::string raw = fixture("legacy.json");
    LayersDecodeReport report;
    RadialConfig config = RadialConfig::decode(raw, &report);
    // A migration keeps its remarks in its own notes, so the report's list of repairs stays empty.
    EXPECT_TRUE(report.notes.empty());
    ASSERT_TRUE(report.migration);
    const auto& migration = *report.migration;
    EXPECT_EQ(
        migration.notes,
        (std::vector<std::string>{
            "universal: layer 'Play' was bound to com.spotify.client — the binding is dropped",
            "fixed-8 disagreement: universal layer 'Work' was on, the menu takes layer 1's off",
            "a stored contextual layer 'Xcode extras' (1 pills) → an extra layer of "
            "ctx:com.apple.dt.Xcode",
            "dropped: an empty stored contextual layer 'Empty ctx'",
            "apps: rebuilt from 2 pins (decode's rebuild — minted, outside the census)",
            "deck: absent → the factory 8 (minted, outside the census)",
        }));
    // The census compares the pills before and after the move. The pills minted for `apps` and
    // `deck` are left out, as they had no counterpart in the old lists.
    EXPECT_TRUE(migration.census.equal());
    EXPECT_EQ(config.menus, migration.menus);

    // The menus the old lists became.
    const auto& universal = config.menus.at("universal");
    // The old layers disagreed about the fixed seats; layer 1, "Play", had them off and decides
    // for the whole menu.
    EXPECT_FALSE(universal.fixedEightSlots);
    EXPECT_EQ(universal.layers.at(0).name, "Play");
    EXPECT_EQ(universal.layers.at(1).name, "Work");
    EXPECT_EQ(labels(universal.layers.at(1).slices), (std::vector<std::string>{"Snap", "Team"}));
    // The id is derived from the menu key and the position, so it can be computed here without
    // reading it from the file.
    EXPECT_EQ(universal.layers.at(0).id, LayerIDs::deterministic("universal", 0));
    EXPECT_EQ(labels(config.startSlices("window")), std::vector<std::string>{"Left"});
    const auto& xcode = config.menus.at("ctx:com.apple.dt.Xcode");
    EXPECT_FALSE(xcode.fixedEightSlots);
    EXPECT_EQ(labels(xcode.layers.at(0).slices), std::vector<std::string>{"Build"});
    EXPECT_EQ(xcode.layers.at(1).name, "Xcode extras");
    // An old contextual list whose key has an app and a site becomes a site list, not a `ctx:`
    // menu.
    EXPECT_EQ(labels(config.siteSlices.at("com.apple.Safari@github.com")),
              std::vector<std::string>{"Pulls"});
    const auto& pins = config.startSlices("apps");
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(labels(pins), (std::vector<std::string>{"Terminal", "Notes"}));
    EXPECT_EQ(pins[0].bundleId, std::optional<std::string>("com.apple.Terminal"));
    // The first pin brings its own settings and alternative action along; the second has none and
    // must not pick them up from its neighbour.
    EXPECT_TRUE(pins[0].requireConfirm && pins[0].hideLabel);
    EXPECT_EQ(labels(*pins[0].altActionBox), std::vector<std::string>{"New window"});
    EXPECT_FALSE(pins[1].requireConfirm || pins[1].altActionBox);
    EXPECT_EQ(config.startSlices("deck"), RadialConfig::controlDeckDefault());

    // The settings older versions stored.
    EXPECT_EQ(config.configVersion, 1);
    EXPECT_EQ(config.trigger, "ctrl+alt+cmd+space");
    EXPECT_EQ(config.modifierMenus, (radial::StringMap{{"option", "context"}}));
    EXPECT_EQ(config.triggerStage, TriggerStage::swipeToward);
    EXPECT_FALSE(config.hyperModifierOpens);
    EXPECT_FALSE(config.hyperFingerOpens);
    EXPECT_EQ(config.padClickTrigger, "window");
    EXPECT_EQ(config.hapticPattern, (radial::HapticPatterns{{"fire", {{6, 0}}}}));
    // Written as a product because EXPECT_EQ compares doubles exactly, and 0.8 * 0.75 need not
    // have the same bits as 0.6.
    EXPECT_EQ(config.soundVolume, 0.8 * 0.75);
    EXPECT_EQ(config.soundCueVoice, (radial::StringMap{{"openMenu", "pop"}}));

    // Counted straight from the JSON of both files, no pill is lost or duplicated.
    platform::Json written = platform::parseJson(config.encode());
    // This count works on the raw JSON of both files, so it does not depend on the decoder's own
    // census being right.
    EXPECT_TRUE(RawLayersCensus::count(platform::parseJson(raw), written).equal());
    // A leftover old key would be noted again on the next load, and the check for empty notes
    // below would fail.
    for (const auto& key : LegacyKeys::names()) EXPECT_FALSE(written.contains(key)) << key;

    // Saved once, the file has menus and settles.
    LayersDecodeReport again;
    std::string saved = config.encode();
    EXPECT_EQ(RadialConfig::decode(saved, &again).encode(), saved);
    EXPECT_FALSE(again.migration);
    EXPECT_TRUE(again.notes.empty());
}

TEST(ConfigFixtures, BrokenFileNamesTheFaultyPill) {
    try {
        // Getting past this line without an exception is itself the failure. No report is needed,
        // as the error carries the location.
        RadialConfig::decode(fixture("broken.json"), nullptr);
        FAIL() << "decoded";
    } catch (const platform::DecodingError& e) {
        // Indices in the path count from zero: this is the third child of the first pill on the
        // second layer.
        EXPECT_EQ(e.codingPath(),
                  "menus.ctx:com.apple.finder.layers[1].slices[0].children[2].hotkey");
    }
}

}  // namespace
}  // namespace kestramond
