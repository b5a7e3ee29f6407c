// The menu step of decoding: a layered file's menus repaired and completed with their notes,
// and the legacy keys listed, ignored or migrated.

#include <gtest/gtest.h>

#include "Kestramond/config/LayersDecodeReport.h"
#include "Kestramond/config/LegacyKeys.h"
#include "Kestramond/config/RadialConfig.h"

namespace kestramond {
namespace {

// The "menus" object of a freshly built configuration, as text.
std::string freshMenusJson() {
    return platform::toJson(RadialConfig::freshMenus()).dump();
}

// Meant for documents that have `menus`, since a migration counts as a failure here. That check is
// not fatal, so the notes are still returned and compared.
std::vector<std::string> notesOf(const std::string& json) {
    LayersDecodeReport report;
    RadialConfig::decode(json, &report);
    EXPECT_FALSE(report.migration.has_value());
    return report.notes;
}

TEST(MenuDecoding, RepairNotes) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> notes;
    };
    const std::string fixed = freshMenusJson();
    std::string withExtras = fixed;
    // Takes off the object's closing brace so that more members can be appended; the added text
    // starts with a comma and ends with a new brace. This needs the fresh menus to hold at least
    // one member.
    withExtras.pop_back();
    withExtras += R"(, "compass": {}, "ctx:": {"layers": [{}]}, "com.a@a.org": {"layers": [{}]}})";
    // Notes are compared in full and in order. Missing fixed menus are each created with one note,
    // and only the deck arrives with pills. A key that names no menu is still repaired like one:
    // `compass` has no layers, so it gets a layer and a start layer before it is reported.
    const Case cases[] = {
        {"four sound menus", R"({"menus": )" + fixed + "}", {}},
        {"only the universal menu",
         R"({"menus": {"universal": {"layers": [{"id": "5F0B3A2E-1111-4C7A-9E21-000000000001"}]}}})",
         {"window: absent → created (4 layers, 0 pills on layer 1)",
          "apps: absent → created (4 layers, 0 pills on layer 1)",
          "deck: absent → created (4 layers, 8 pills on layer 1)"}},
        {"keys that name no menu",
         R"({"menus": )" + withExtras + "}",
         {"ctx:: not a menu key — kept as it is, never opened",
          "com.a@a.org: not a menu key — kept as it is, never opened",
          "compass: no layers → one empty layer", "compass: start layer missing → layer 1",
          "compass: not a menu key — kept as it is, never opened"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notesOf(c.json), c.notes);
    }
}

TEST(MenuDecoding, RepairsAndCreatedMenusAreKept) {
    RadialConfig config = RadialConfig::decode(
        R"({"menus": {"apps": {}, "compass": {"fixedEightSlots": false},
            "universal": {"layers": [{"id": "5F0B3A2E-1111-4C7A-9E21-000000000001", "name": "A"},
                                     {"id": "5F0B3A2E-1111-4C7A-9E21-000000000001", "name": "B"}]}}})",
        nullptr);
    // A menu that is present but has no layers is repaired with a single one, while an absent menu
    // is created with four.
    EXPECT_EQ(config.menus.at("apps").layers.size(), 1u);
    EXPECT_EQ(config.menus.at("apps").layers[0].key, "1");
    // An unknown key keeps its own setting through the repair, so nothing the file stored under it
    // is lost.
    EXPECT_FALSE(config.menus.at("compass").fixedEightSlots);
    const auto& universal = config.menus.at("universal");
    // Layers are addressed by id, so two with the same id could not be told apart; one of them
    // gets another.
    EXPECT_NE(universal.layers[0].id, universal.layers[1].id);
    EXPECT_EQ(config.menus.at("deck").layers[0].slices, RadialConfig::controlDeckDefault());
    EXPECT_FALSE(config.menus.at("deck").fixedEightSlots);
    // The created menu gets derived ids, not random ones, so the same file decodes to the same
    // menu each time.
    EXPECT_EQ(config.menus.at("window").layers[0].id, LayerIDs::deterministic("window", 0));
}

// The old values have the wrong types on purpose. Decoding succeeds because only the presence of
// the keys is noted; without `menus`, the same "yes" for `modeLayersSeeded` makes the file fail.
TEST(MenuDecoding, LegacyKeysBesideMenusAreListedNotRead) {
    const std::string json = R"({"switcherSlices": "not even a list", "menus": )" +
                             freshMenusJson() + R"(, "layers": 7, "modeLayersSeeded": "yes"})";
    LayersDecodeReport report;
    RadialConfig::decode(json, &report);
    EXPECT_EQ(report.notes,
              std::vector<std::string>{"legacy keys beside `menus` IGNORED (never merged): "
                                       "layers, switcherSlices, modeLayersSeeded"});
}

TEST(MenuDecoding, SiteListsComeFromTheirPath) {
    // An empty `menus` object is enough to make the file count as layered, and absent site lists
    // are simply empty.
    RadialConfig layered = RadialConfig::decode(R"({"menus": {}})", nullptr);
    EXPECT_TRUE(layered.siteSlices.empty());

    RadialConfig sites = RadialConfig::decode(
        R"({"menus": {}, "siteSlices": {"com.a@a.org": [{"label": "s", "icon": "", "hotkey": ""}]}})",
        nullptr);
    EXPECT_EQ(sites.siteSlices.at("com.a@a.org").at(0).label, "s");
    // Leaving the site lists out is fine, but storing them as an array where an object belongs
    // fails the whole file.
    EXPECT_THROW(RadialConfig::decode(R"({"menus": {}, "siteSlices": []})", nullptr),
                 platform::DecodingError);

    // Without "menus" the stored site lists are not read: the old contextual lists carry them.
    RadialConfig legacy = RadialConfig::decode(
        R"({"siteSlices": {"x@y.org": [{"label": "ignored", "icon": "", "hotkey": ""}]},
            "contextualSlices": {"com.a@a.org": [{"label": "old site", "icon": "", "hotkey": ""}]}})",
        nullptr);
    // Each list uses a different key, so the result shows which of the two was read.
    EXPECT_FALSE(legacy.siteSlices.contains("x@y.org"));
    EXPECT_EQ(legacy.siteSlices.at("com.a@a.org").at(0).label, "old site");
}

TEST(MenuDecoding, NoReportGivesTheSameConfiguration) {
    const std::string json = R"({"menus": )" + freshMenusJson() + "}";
    LayersDecodeReport report;
    RadialConfig with = RadialConfig::decode(json, &report);
    RadialConfig without = RadialConfig::decode(json, nullptr);
    // Passing a report must only add information. Comparing the encoded text covers everything
    // that would be saved.
    EXPECT_EQ(with.encode(), without.encode());
}

// How the old lists are gathered before the core's migration moves them.
TEST(LegacyKeys, GatheringTheOldLists) {
    struct Case {
        const char* name;
        const char* json;
        // Each case gets the finished configuration and the migration's own record, because only
        // the record tells pills that were minted from pills that were stored.
        std::function<void(const RadialConfig&, const LegacyMigration<SliceConfig>&)> check;
    };
    const Case cases[] = {
        {"old top-level pills become one universal layer",
         R"({"slices": [{"label": "a", "icon": "", "hotkey": ""}]})",
         [](const RadialConfig& c, const LegacyMigration<SliceConfig>&) {
             // The old pills had no layer and so no name; the layer made for them is called
             // "Universal".
             EXPECT_EQ(c.menus.at("universal").layers[0].name, "Universal");
             EXPECT_EQ(c.startSlices("universal").at(0).label, "a");
         }},
        {"an empty layer list wins over the old pills",
         R"({"layers": [], "slices": [{"label": 5}]})",
         [](const RadialConfig& c, const LegacyMigration<SliceConfig>&) {
             // The label 5 in the old list would be a type error if it were read. Decoding gets
             // through, so an empty `layers` list is enough to keep `slices` from being looked at.
             EXPECT_TRUE(c.startSlices("universal").empty());
         }},
        {"stored switcher pills win over pinned apps",
         R"({"switcherSlices": [{"label": "s", "icon": "", "hotkey": ""}],
             "switcherPinnedApps": ["com.a"]})",
         [](const RadialConfig& c, const LegacyMigration<SliceConfig>& m) {
             EXPECT_EQ(c.startSlices("apps").size(), 1u);
             // These pills came from the file, so the menu is not recorded as minted and its pills
             // remain part of the census.
             EXPECT_FALSE(m.mintedLayers.contains("apps"));
         }},
        {"an empty stored deck stays empty", R"({"controlDeckSlices": []})",
         [](const RadialConfig& c, const LegacyMigration<SliceConfig>& m) {
             // An empty list is a stored choice and is kept; only a deck that is absent altogether
             // gets the built-in pills, as the next case shows.
             EXPECT_TRUE(c.startSlices("deck").empty());
             EXPECT_FALSE(m.mintedLayers.contains("deck"));
         }},
        {"no deck at all gets the built-in one", R"({})",
         [](const RadialConfig& c, const LegacyMigration<SliceConfig>& m) {
             EXPECT_EQ(c.startSlices("deck"), RadialConfig::controlDeckDefault());
             // The record holds the index of the minted layer, here the first.
             EXPECT_EQ(m.mintedLayers.at("deck"), 0);
         }},
        {"context menus use eight fixed seats unless stored otherwise",
         R"({"contextualSlices": {"com.a": [], "com.b": []},
             "contextualFixedEightSlots": {"com.b": false}})",
         [](const RadialConfig& c, const LegacyMigration<SliceConfig>&) {
             // The setting is looked up for each app: `com.a` has no entry and takes the default,
             // while `com.b` has its stored false.
             EXPECT_TRUE(c.menus.at("ctx:com.a").fixedEightSlots);
             EXPECT_FALSE(c.menus.at("ctx:com.b").fixedEightSlots);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayersDecodeReport report;
        RadialConfig config = RadialConfig::decode(c.json, &report);
        // Even an empty object goes through migration, because it has no `menus`. The check is
        // fatal since the next line dereferences the result.
        ASSERT_TRUE(report.migration);
        c.check(config, *report.migration);
    }
}

TEST(LegacyKeys, PresentKeysAreNamesOnly) {
    // Presence alone counts: a null and a number of the wrong type are both listed, while `menus`
    // and `trigger` are left out as keys still in use.
    platform::Json doc = platform::parseJson(
        R"({"layers": null, "controlDeckSlices": 5, "menus": {}, "trigger": ""})");
    EXPECT_EQ(LegacyKeys::presentKeys(platform::JsonReader(doc)),
              (std::set<std::string, std::less<>>{"controlDeckSlices", "layers"}));
    platform::Json array = platform::parseJson("[]");
    // A document that is not an object has no keys, so the answer is an empty set and not an
    // error.
    EXPECT_TRUE(LegacyKeys::presentKeys(platform::JsonReader(array)).empty());
    // Guards the size of the list: adding or dropping an old key has to be matched here.
    EXPECT_EQ(LegacyKeys::names().size(), 10u);
}

TEST(LegacyKeys, MalformedOldValuesFailTheFile) {
    struct Case {
        const char* json;
        const char* path;
    };
    // Old values that are going to be moved are decoded strictly. The cases cover a wrong type at
    // the top level, a required name that is absent, and faults inside nested objects. For the
    // absent name the path points to where it should have been, `layers[0].name`.
    const Case cases[] = {
        {R"({"modeLayersSeeded": "yes"})", "modeLayersSeeded"},
        {R"({"layers": [{"slices": []}]})", "layers[0].name"},
        {R"({"switcherPinConfigs": {"a": {"label": 1}}})", "switcherPinConfigs.a.label"},
        {R"({"contextualFixedEightSlots": {"a": "on"}})", "contextualFixedEightSlots.a"},
    };
    for (const auto& c : cases) {
        try {
            RadialConfig::decode(c.json, nullptr);
            // Unlike FAIL, this records the problem and lets the remaining cases run.
            ADD_FAILURE() << c.json;
        } catch (const platform::DecodingError& e) {
            EXPECT_EQ(e.codingPath(), c.path);
        }
    }
    // The first case's key with a proper boolean decodes, so it was the type that failed there and
    // not the key.
    EXPECT_NO_THROW(RadialConfig::decode(R"({"modeLayersSeeded": false})", nullptr));
}

}  // namespace
}  // namespace kestramond
