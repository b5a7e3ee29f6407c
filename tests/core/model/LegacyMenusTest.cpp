/*
 * Checks the move of an old configuration, with its separate pill lists and stored layers, into a
 * dictionary of menus with layers. A migration yields the menus, the site lists, ordered notes, a
 * record of minted layers and a census of pill ids before and after. The fixture test runs the
 * move from JSON through inputFrom and compares it with stored expectations and with the census
 * taken from raw JSON. The later tests build their input by hand and pin down single rules, with
 * kFactoryDeck and seedFixed supplying the default pills.
 */
#include "KestramondCore/model/LegacyMenus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "KestramondCore/model/PillIDs.h"
#include "tests/core/model/TestPill.h"

namespace kestramond {
namespace {

using platform::Json;
using platform::JsonReader;
using platform::Uuid;
using testing::labelsOf;
using testing::pill;
using testing::TestPill;
using testing::uid;
using Input = LegacyInput<TestPill>;
using Migration = LegacyMigration<TestPill>;
using Names = std::vector<std::string>;

// The expected notes depend on this size: "the factory 2" and "2 pills on layer 1" both count
// these two pills.
const std::vector<TestPill> kFactoryDeck{pill("Lock"), pill("Mute")};

// The deck alone has seed pills here, so universal, window and apps start with an empty layer 1
// when they have to be created.
std::vector<TestPill> seedFixed(std::string_view key) {
    return key == "deck" ? kFactoryDeck : std::vector<TestPill>{};
}

// Fixes how pill ids are collected and where absent menus get their pills. A test that needs
// another seed calls LegacyMenus::migrate itself.
Migration migrate(const Input& input) {
    return LegacyMenus::migrate(input, PillIDs::all<TestPill>, seedFixed);
}

// The fields are filled by position: name, app, contextual flag, fixed-eight flag, pills. The two
// flags are adjacent bools, so swapping them would still compile.
LegacyLayer<TestPill> layer(std::string name, std::vector<TestPill> slices, bool fixed = true) {
    return {std::move(name), std::nullopt, false, fixed, std::move(slices)};
}

LegacyLayer<TestPill> contextual(std::string name, std::optional<std::string> app,
                                 std::vector<TestPill> slices) {
    return {std::move(name), std::move(app), true, true, std::move(slices)};
}

Names layerNames(const MenuLayers<TestPill>& m) {
    Names out;
    for (const auto& l : m.layers) out.push_back(l.name);
    return out;
}

// Keys come out in the dictionary's own order, which the tests expect to be alphabetical whatever
// order the menus were created in.
Names menuKeys(const Migration& m) {
    Names out;
    for (const auto& [k, v] : m.menus) out.push_back(k);
    return out;
}

// ---- The whole move on one old file -------------------------------------------------------------

std::string readFixture(const char* name) {
    // A file that cannot be opened gives an empty string here instead of an error, so a complaint
    // has to come from the code that parses the text.
    std::ifstream in(std::string(KESTRAMOND_FIXTURES_DIR) + "/model/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gathers the old lists the way the configuration decoder hands them over.
Input inputFrom(const Json& old) {
    JsonReader r(old);
    Input in;
    // A layers key wins even when its list is empty: top-level slices are then not read. Without
    // that key they become one plain layer named Universal with the fixed-eight flag off.
    if (r.hasKey("layers")) {
        JsonReader layers = r["layers"];
        for (std::size_t i = 0; i < layers.size(); ++i) {
            JsonReader l = layers.at(i);
            in.layers.push_back(
                {l.required<std::string>("name"), l.optional<std::string>("appBundleId"),
                 l.value<bool>("isContextual", false), l.value<bool>("fixedEightSlots", false),
                 l.value<std::vector<TestPill>>("slices", {})});
        }
    } else if (r.contains("slices")) {
        in.layers.push_back(
            {"Universal", std::nullopt, false, false, r.required<std::vector<TestPill>>("slices")});
    }
    in.contextual = r.value<std::map<std::string, std::vector<TestPill>>>("contextualSlices", {});
    in.contextualFixedEight = r.value<std::map<std::string, bool>>("contextualFixedEightSlots", {});
    in.switcherSlices = r.value<std::vector<TestPill>>("switcherSlices", {});
    // Pinned apps stand in only when there are no switcher pills. Each becomes a launch pill that
    // uses the stored app string as both label and bundle id.
    if (in.switcherSlices.empty()) {
        for (const auto& app : r.value<std::vector<std::string>>("switcherPinnedApps", {})) {
            TestPill p = TestPill::blankHost();
            p.label = app;
            p.actionType = "launch";
            p.bundleId = app;
            in.pinsRebuild.push_back(p);
        }
    }
    in.switcherFixedEight = r.value<bool>("switcherFixedEightSlots", false);
    // This stays optional because an empty deck and an absent one are treated differently: the
    // empty list is moved as it is, while an absent one brings in the factory deck.
    in.controlDeckSlices = r.optional<std::vector<TestPill>>("controlDeckSlices");
    if (!in.controlDeckSlices) in.factoryDeck = kFactoryDeck;
    return in;
}

// Goes through text and back, so the raw census sees what a reader of the written file would see.
// The keys menus and siteSlices have to match the shape that RawLayersCensus walks.
Json writtenBack(const Migration& m) {
    Json menus = Json::object(), sites = Json::object();
    for (const auto& [key, menu] : m.menus) menus[key] = menu.toJSON();
    for (const auto& [key, pills] : m.sites) sites[key] = platform::toJson(pills);
    return platform::parseJson(
        platform::writeJsonPretty({{"menus", menus}, {"siteSlices", sites}}));
}

TEST(LegacyMenus, FixtureMovesAnOldFileIntoLayers) {
    Json doc = platform::parseJson(readFixture("legacy-migration.json"));
    const Json& old = doc["old"];
    const Json& want = doc["expected"];
    Migration m = migrate(inputFrom(old));

    EXPECT_EQ(m.notes, want["notes"].get<Names>());

    Names wantKeys;
    for (const auto& [key, menu] : want["menus"].items()) wantKeys.push_back(key);
    EXPECT_EQ(menuKeys(m), wantKeys);
    for (const auto& [key, wantMenu] : want["menus"].items()) {
        // A wrong set of keys has been reported above without stopping the test, and at() would
        // throw on the absent menu.
        if (!m.menus.count(key)) continue;
        const auto& menu = m.menus.at(key);
        EXPECT_EQ(menu.fixedEightSlots, wantMenu["fixedEightSlots"].get<bool>()) << key;
        const Json& wantLayers = wantMenu["layers"];
        // This has to end the test on a mismatch, since the loop indexes both lists with one
        // counter.
        ASSERT_EQ(menu.layers.size(), wantLayers.size()) << key;
        for (std::size_t i = 0; i < menu.layers.size(); ++i) {
            const auto& l = menu.layers[i];
            const Json& w = wantLayers[i];
            EXPECT_EQ(l.id.toString(), w["id"].get<std::string>()) << key << " layer " << i;
            EXPECT_EQ(l.name, w["name"].get<std::string>()) << key << " layer " << i;
            EXPECT_EQ(l.key, w["key"].get<std::string>()) << key << " layer " << i;
            EXPECT_EQ(labelsOf(l.slices), w["pills"].get<Names>()) << key << " layer " << i;
        }
        EXPECT_EQ(menu.startLayerID, menu.layers.front().id) << key;
    }
    ASSERT_EQ(m.sites.size(), want["sites"].size());
    // operator[] inserts an empty list for an absent key, so a wrong key shows up as a label
    // mismatch and not as an exception. It also means that m cannot be const.
    for (const auto& [key, labels] : want["sites"].items())
        EXPECT_EQ(labelsOf(m.sites[key]), labels.get<Names>()) << key;
    EXPECT_EQ(m.mintedLayers, (want["mintedLayers"].get<std::map<std::string, int>>()));

    const Json& census = want["census"];
    EXPECT_EQ(m.census.before.size(), census["before"].get<std::size_t>());
    EXPECT_EQ(m.census.after.size(), census["after"].get<std::size_t>());
    EXPECT_EQ(m.census.equal(), census["equal"].get<bool>());
    Names dups;
    for (const auto& id : m.census.duplicatesBefore()) dups.push_back(id.toString());
    EXPECT_EQ(dups, census["duplicatesBefore"].get<Names>());

    // The same move judged from the JSON of both files.
    auto raw = RawLayersCensus::count(old, writtenBack(m));
    const Json& r = want["raw"];
    EXPECT_EQ(raw.pillsIn, r["pillsIn"].get<int>());
    EXPECT_EQ(raw.pillsOut, r["pillsOut"].get<int>());
    EXPECT_EQ(raw.idsIn.size(), r["idsIn"].get<std::size_t>());
    EXPECT_EQ(raw.idsOut.size(), r["idsOut"].get<std::size_t>());
    EXPECT_EQ(raw.idless(), r["idless"].get<int>());
    EXPECT_EQ(raw.missing, r["missing"].get<Names>());
    EXPECT_EQ(raw.extra, r["extra"].get<Names>());
    // Just the number is compared: pills without an id in the old file get a fresh one on each
    // read, so the fixture cannot name these ids.
    EXPECT_EQ(raw.unknown.size(), r["unknownCount"].get<std::size_t>());
    EXPECT_EQ(raw.duplicatedInFile, r["duplicatedInFile"].get<Names>());
    EXPECT_EQ(raw.equal(), r["equal"].get<bool>());

    // Deterministic: the same file moves the same way again (pills decoded without an id and
    // the rebuilt pinned apps aside, which get fresh ids on every read).
    Migration again = migrate(inputFrom(old));
    EXPECT_EQ(again.notes, m.notes);
    EXPECT_EQ(again.menus.at("ctx:com.tinyspeck.slackmacgap"),
              m.menus.at("ctx:com.tinyspeck.slackmacgap"));
}

// ---- Single rules -------------------------------------------------------------------------------

TEST(LegacyMenus, AnEmptyInputGetsTheFourFixedMenus) {
    Input in;
    in.factoryDeck = kFactoryDeck;
    Migration m = migrate(in);
    // The keys are sorted, whereas the notes follow the order of work: the deck first, then
    // universal, window and apps.
    EXPECT_EQ(menuKeys(m), (Names{"apps", "deck", "universal", "window"}));
    EXPECT_EQ(m.notes, (Names{"deck: absent → the factory 2 (minted, outside the census)",
                              "universal: absent → created (4 layers, 0 pills on layer 1)",
                              "window: absent → created (4 layers, 0 pills on layer 1)",
                              "apps: absent → created (4 layers, 0 pills on layer 1)"}));
    // The deck is the sole entry. apps was created as well, but from an empty seed, so it has no
    // minted pills to record.
    EXPECT_EQ(m.mintedLayers, (std::map<std::string, int>{{"deck", 0}}));
    EXPECT_TRUE(m.census.before.empty());
    EXPECT_TRUE(m.census.after.empty());
    EXPECT_TRUE(m.menus.at("universal").fixedEightSlots);
    EXPECT_FALSE(m.menus.at("deck").fixedEightSlots);
    // A layer's id follows from the menu key and the zero-based position, which is what lets a
    // repeated move give the same layer ids.
    EXPECT_EQ(m.menus.at("window").layers[0].id, LayerIDs::deterministic("window", 0));
}

TEST(LegacyMenus, UniversalLayerOrder) {
    struct Case {
        Names stored;
        Names expected;
    };
    // When Play and Work both exist they come first, in that order, and the others keep theirs: A,
    // B, Work, Play becomes Play, Work, A, B. Work without Play is not pulled ahead of A. Two
    // layers named Play are both kept. A menu with fewer than four layers is filled up with
    // unnamed ones, so three stored layers give one blank.
    const Case cases[] = {
        {{"Work", "Play", "Extra"}, {"Play", "Work", "Extra", ""}},
        {{"A", "Work", "B"}, {"A", "Work", "B", ""}},
        {{"A", "B", "Work", "Play"}, {"Play", "Work", "A", "B"}},
        {{"A", "B", "C"}, {"A", "B", "C", ""}},
        {{"Work"}, {"Work", "", "", ""}},
        {{"Play", "Play"}, {"Play", "Play", "", ""}},
    };
    for (const auto& c : cases) {
        Input in;
        for (const auto& name : c.stored) in.layers.push_back(layer(name, {pill(name)}));
        EXPECT_EQ(layerNames(migrate(in).menus.at("universal")), c.expected) << c.stored[0];
    }
}

TEST(LegacyMenus, WindowLayersAndTheirFlags) {
    Input in;
    // Two plain layers are named Window. The first becomes layer 1 and decides the fixed-eight
    // flag, while the second is appended as layer 2 and its differing flag only leads to a note.
    in.layers = {layer("Window", {pill("w1")}, true), layer("Play", {pill("p")}),
                 layer("Window", {pill("w2")}, false),
                 contextual("Window", "com.apple.Safari", {pill("ctx")})};
    Migration m = migrate(in);
    const auto& window = m.menus.at("window");
    EXPECT_TRUE(window.fixedEightSlots);
    EXPECT_EQ(labelsOf(window.layers[0].slices), Names{"w1"});
    EXPECT_EQ(labelsOf(window.layers[1].slices), Names{"w2"});
    // Two Window layers leave two places to fill, so index 2 is an unnamed filler layer.
    EXPECT_EQ(window.layers[2].name, "");
    // A contextual layer named "Window" is a contextual layer.
    EXPECT_EQ(labelsOf(m.menus.at("ctx:com.apple.Safari").layers[1].slices), Names{"ctx"});
    // The contextual note comes first although that layer is stored last, and the window notes
    // follow. The fixed indexes into notes rely on this order.
    EXPECT_EQ(
        m.notes[0],
        "a stored contextual layer 'Window' (1 pills) → an extra layer of ctx:com.apple.Safari");
    EXPECT_EQ(m.notes[1],
              "fixed-8 disagreement: an extra Window layer was off, the menu takes "
              "layer 1's on");
    EXPECT_EQ(m.notes[2], "window: 1 extra Window layer(s) appended as layers 2…");
}

TEST(LegacyMenus, StoredContextualLayers) {
    Input in;
    // The contextual layers take different paths: com.a also has a contextual list, com.b has
    // none, Site carries a site key where an app id would be, and the last one has an empty app
    // id.
    in.layers = {layer("Play", {pill("p")}), contextual("Tools", "com.a", {pill("t")}),
                 contextual("Lonely", "com.b", {pill("l")}),
                 contextual("Site", "com.c@x.org", {pill("s")}),
                 contextual("Blank app", "", {pill("b")})};
    in.contextual = {{"com.a", {pill("a1")}}, {"com.c@x.org", {pill("site")}}};
    in.contextualFixedEight = {{"com.a", false}, {"com.c@x.org", false}};
    in.contextualFixedEightDefault = true;
    Migration m = migrate(in);

    // Layer 1 is kept for the app's own contextual list, so Tools lands on layer 2 behind a1. For
    // com.b, which has no such list, layer 1 stays empty and Lonely still goes to layer 2.
    const auto& a = m.menus.at("ctx:com.a");
    EXPECT_EQ(layerNames(a), (Names{"", "Tools", "", ""}));
    EXPECT_EQ(labelsOf(a.layers[0].slices), Names{"a1"});
    EXPECT_FALSE(a.fixedEightSlots);
    const auto& b = m.menus.at("ctx:com.b");
    EXPECT_EQ(layerNames(b), (Names{"", "Lonely", "", ""}));
    EXPECT_TRUE(b.layers[0].slices.empty());
    EXPECT_TRUE(b.fixedEightSlots) << "no entry: the default flag";
    // Contextual layers without an app to belong to are appended to universal behind the plain
    // ones. The site's own pills go to m.sites, and no ctx: menu is made for it.
    EXPECT_EQ(layerNames(m.menus.at("universal")), (Names{"Play", "Site", "Blank app", ""}));
    EXPECT_EQ(labelsOf(m.sites.at("com.c@x.org")), Names{"site"});
    EXPECT_FALSE(m.menus.count("ctx:com.c@x.org"));
    // Contextual notes follow the stored order, so Tools and Lonely take the first two places and
    // Site the third.
    EXPECT_EQ(m.notes[2],
              "a stored contextual layer 'Site' with no app (1 pills) → an extra "
              "universal layer");
}

TEST(LegacyMenus, SwitcherAndDeck) {
    struct Case {
        const char* name;
        std::vector<TestPill> switcher, pins;
        std::optional<std::vector<TestPill>> deck;
        Names appsFirstLayer, deckFirstLayer;
        std::map<std::string, int> minted;
    };
    // Switcher pills beat pins, so the first row keeps s and does not use pin. Layers made from
    // pins or from the factory deck are recorded as minted, while an empty seed and a present but
    // empty deck are not.
    const Case cases[] = {
        {"switcher pills move, deck present but empty",
         {pill("s")},
         {pill("pin")},
         std::vector<TestPill>{},
         {"s"},
         {},
         {}},
        {"pins rebuild an empty switcher, the factory deck fills an absent one",
         {},
         {pill("pin")},
         std::nullopt,
         {"pin"},
         {"Lock", "Mute"},
         {{"apps", 0}, {"deck", 0}}},
        {"neither: apps is created from its (empty) seed",
         {},
         {},
         std::vector<TestPill>{pill("d")},
         {},
         {"d"},
         {}},
    };
    for (const auto& c : cases) {
        Input in;
        in.switcherSlices = c.switcher;
        in.pinsRebuild = c.pins;
        in.controlDeckSlices = c.deck;
        in.factoryDeck = kFactoryDeck;
        Migration m = migrate(in);
        EXPECT_EQ(labelsOf(m.menus.at("apps").layers[0].slices), c.appsFirstLayer) << c.name;
        EXPECT_EQ(labelsOf(m.menus.at("deck").layers[0].slices), c.deckFirstLayer) << c.name;
        EXPECT_FALSE(m.menus.at("deck").fixedEightSlots) << c.name;
        EXPECT_EQ(m.mintedLayers, c.minted) << c.name;
        // This holds in the second row too because minted pills stay out of the census; counted,
        // pin, Lock and Mute would appear after the move without having been there before.
        EXPECT_TRUE(m.census.equal()) << c.name;
    }
}

TEST(LegacyMenus, SeededFixedMenusAreMinted) {
    Input in;
    in.factoryDeck = kFactoryDeck;
    // The shared seed gives apps nothing, so this one adds a pill to it. That single pill is what
    // puts apps on the minted list.
    auto seed = [](std::string_view key) {
        return key == "apps" ? std::vector<TestPill>{pill("Finder")} : std::vector<TestPill>{};
    };
    Migration m = LegacyMenus::migrate(in, PillIDs::all<TestPill>, seed);
    EXPECT_EQ(m.mintedLayers, (std::map<std::string, int>{{"apps", 0}, {"deck", 0}}));
    // Index 3, because the notes for the deck, universal and window come before the one for apps.
    EXPECT_EQ(m.notes[3], "apps: absent → created (4 layers, 1 pills on layer 1)");
    EXPECT_TRUE(m.census.after.empty()) << "seeded pills stay outside the census";
}

TEST(LegacyMenus, DuplicatedIdsAreReportedLast) {
    Input in;
    // x occurs in Play, in Work and as a child under com.a, and y occurs in Play and under com.a.
    // That makes 3 + 2 = 5 ids, of which 2 are repeated; without walking into children the census
    // would find 4.
    in.layers = {layer("Play", {pill("x"), pill("y")}), layer("Work", {pill("x")})};
    in.contextual = {{"com.a", {pill("y").withChildren({pill("x")})}}};
    // A present empty deck keeps the factory pills, and their minted layer, out of this move.
    in.controlDeckSlices = std::vector<TestPill>{};
    Migration m = migrate(in);
    EXPECT_EQ(m.notes.back(), "2 id(s) were already duplicated in the file — reported, not fatal");
    // Repeated ids do not upset the balance as long as each occurs as often after the move as
    // before it.
    EXPECT_TRUE(m.census.equal());
    EXPECT_EQ(m.census.before.size(), 5u);
}

TEST(LegacyMenus, EnsureFixedMenusLeavesExistingMenusAlone) {
    MenuDictionary<TestPill> menus;
    for (auto key : {"universal", "window", "apps", "deck"})
        menus[key] = MenuLayers<TestPill>{};  // even a shapeless one stays
    // A default-built menu differs from the four-layer one that creation gives, so an entry that
    // was replaced would show up in the comparison with this copy.
    auto before = menus;
    EXPECT_TRUE(LegacyMenus::ensureFixedMenus<TestPill>(menus, seedFixed).empty());
    EXPECT_EQ(menus, before);

    // With one key gone, just that menu is made and noted. The seed's 2 pills go on layer 1,
    // further layers bring the total to 4, and the deck starts with the fixed-eight flag off,
    // unlike a newly created universal menu.
    menus.erase("deck");
    EXPECT_EQ(LegacyMenus::ensureFixedMenus<TestPill>(menus, seedFixed),
              Names{"deck: absent → created (4 layers, 2 pills on layer 1)"});
    EXPECT_FALSE(menus.at("deck").fixedEightSlots);
    EXPECT_EQ(labelsOf(menus.at("deck").layers[0].slices), (Names{"Lock", "Mute"}));
    EXPECT_EQ(menus.at("deck").layers.size(), 4u);
}

}  // namespace
}  // namespace kestramond
