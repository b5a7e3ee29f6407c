/*
 * Covers a menu made of layers: how it is built, looked up, read from and written to JSON,
 * repaired, extended and seated on a grid of eight. Decoding is strict about types but lenient
 * about absent keys, so a decoded menu can lack layers or have a start id that matches none;
 * normalized then returns a repaired copy with a list of what it changed. Functions that need ids
 * take a mint, which lets the tests script the offers and count the draws. Layer ids are derived
 * from a menu key and a position where they must be reproducible.
 */
#include "KestramondCore/model/MenuLayers.h"

#include <gtest/gtest.h>

#include "tests/core/model/TestPill.h"

namespace kestramond {
namespace {

using testing::idsOf;
using testing::labelsOf;
using testing::pill;
using testing::ScriptedMint;
using testing::TestPill;
using testing::uid;
using Menu = MenuLayers<TestPill>;
using Layer = MenuLayer<TestPill>;
using platform::Uuid;

// Throws platform::DecodingError when the text does not fit a menu, which the path test below
// relies on.
Menu decode(std::string_view json) {
    return platform::decodeJson<Menu>(json);
}

std::vector<std::string> keysOf(const Menu& m) {
    std::vector<std::string> out;
    for (const auto& l : m.layers) out.push_back(l.key);
    return out;
}

std::vector<std::string> namesOf(const Menu& m) {
    std::vector<std::string> out;
    for (const auto& l : m.layers) out.push_back(l.name);
    return out;
}

// A predicate for nextFreeKey and add that holds back no digit, so only keys already used by
// layers are skipped.
const auto noneReserved = [](std::string_view) { return false; };

// Stored ids depend on this derivation: the values come from an independent version-5 UUID
// implementation over the same namespace.
TEST(LayerIDs, DeterministicIdsAreStandardVersion5) {
    // Every derived layer id depends on this namespace. Changing it would change all of them, and
    // ids already stored would no longer match.
    EXPECT_EQ(LayerIDs::namespace_.toString(), "B0221881-5D7E-48B2-ACEC-560DC631AB5F");
    struct Case {
        const char* key;
        std::int64_t position;
        const char* expected;
    };
    // Both the key and the position go into the id: "universal" at 0 and at 1 give unrelated
    // values. Negative positions and the largest 64-bit one are accepted as well.
    const Case cases[] = {
        {"universal", 0, "AF811933-26EF-5BE1-AB55-648C562AA9AF"},
        {"universal", 1, "98A113CE-69A4-532C-81F4-22D54468BFA4"},
        {"ctx:com.apple.Safari", 3, "3238B661-21FA-5A1C-8F4E-939CA5B59625"},
        {"deck", -1, "E1F67BC5-057C-5BBB-AC56-A8A535B2EE5E"},
        {"x", INT64_MAX, "0D0334C1-D0CD-5BA3-BEE7-10F5FE1D6A63"},
    };
    for (const auto& c : cases) {
        Uuid id = LayerIDs::deterministic(c.key, c.position);
        EXPECT_EQ(id.toString(), c.expected) << c.key << "#" << c.position;
        // A minter is the same derivation with the key already filled in, so an id it handed out
        // can be computed again later from key and position.
        EXPECT_EQ(LayerIDs::minter(c.key)(c.position), id);
    }
}

// Indexes start at 0 while digits start at 1, so index 8 is "9". Index 9 would need two characters
// and gets an empty key, as does a negative index.
TEST(LayerKeys, DigitsOnlyForTheFirstNineIndexes) {
    EXPECT_EQ(LayerKeys::digit(0), "1");
    EXPECT_EQ(LayerKeys::digit(8), "9");
    EXPECT_EQ(LayerKeys::digit(9), "");
    EXPECT_EQ(LayerKeys::digit(-1), "");
}

TEST(MenuLayersStandard, FillsUpToFourLayersWithDigitKeys) {
    // One slice list is given, and three unnamed, empty layers are added to reach four. The added
    // ones draw from the same minter, so their ids are reproducible too.
    Menu m = Menu::standardFirst({pill("A")}, "Home", true, LayerIDs::minter("universal"));
    ASSERT_EQ(m.layers.size(), 4u);
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(namesOf(m), (std::vector<std::string>{"Home", "", "", ""}));
    EXPECT_EQ(labelsOf(m.layers[0].slices), std::vector<std::string>{"A"});
    EXPECT_TRUE(m.layers[3].slices.empty());
    EXPECT_EQ(m.layers[2].id.toString(), "F7F186C3-041F-5EF2-8679-51F017B058D9");
    EXPECT_EQ(m.startLayerID, m.layers[0].id);
    EXPECT_TRUE(m.fixedEightSlots);

    // Four is a minimum and not a limit: all ten layers stay, but the tenth has no digit left and
    // its key is empty.
    std::vector<Menu::NamedSlices> ten;
    for (int i = 0; i < 10; ++i) ten.push_back({"L" + std::to_string(i), {}});
    Menu big = Menu::standard(ten, false, LayerIDs::minter("deck"));
    ASSERT_EQ(big.layers.size(), 10u);
    EXPECT_EQ(big.layers[8].key, "9");
    EXPECT_EQ(big.layers[9].key, "");
    EXPECT_FALSE(big.fixedEightSlots);
}

TEST(MenuLayersLookup, IndexLayerAndStart) {
    // An empty list still gives four layers, which is why the indexes up to 3 below exist.
    Menu m = Menu::standard({}, true, LayerIDs::minter("window"));
    EXPECT_EQ(m.index(m.layers[2].id), 2);
    EXPECT_EQ(m.index(uid("nowhere")), std::nullopt);
    EXPECT_EQ(m.layer(m.layers[1].id), m.layers[1]);

    m.startLayerID = m.layers[3].id;
    EXPECT_EQ(m.start()->id, m.layers[3].id);
    // start falls back to the first layer when the stored id matches none. It yields nothing only
    // when there is no layer to fall back to.
    m.startLayerID = uid("gone");
    EXPECT_EQ(m.start()->id, m.layers[0].id);
    EXPECT_EQ(Menu{}.start(), std::nullopt);
}

TEST(MenuLayersJson, MissingAndNullKeysTakeDefaults) {
    // Decoding does not invent a layer for an empty object; that is left to normalized.
    Menu empty = decode("{}");
    EXPECT_TRUE(empty.layers.empty());
    EXPECT_TRUE(empty.fixedEightSlots);
    EXPECT_NE(empty.startLayerID, decode("{}").startLayerID);  // random each time

    // Null reads like a missing key; unknown keys are ignored; ids read in either case.
    Menu m = decode(R"({"layers": [{"name": "Only a name", "key": null},
                                   {"id": "af811933-26ef-5be1-ab55-648c562aa9af", "slices": null}],
                        "fixedEightSlots": false, "somethingNew": 1})");
    ASSERT_EQ(m.layers.size(), 2u);
    const Layer& first = m.layers[0];
    EXPECT_EQ(first.name, "Only a name");
    EXPECT_EQ(first.key, "");
    EXPECT_EQ(first.focusKey, "");
    EXPECT_TRUE(first.slices.empty());
    // The JSON gave this layer no id. A nil default would make all such layers share one id.
    EXPECT_FALSE(first.id.isNil());
    EXPECT_EQ(m.layers[1].id, LayerIDs::deterministic("universal", 0));
    EXPECT_EQ(m.startLayerID, first.id) << "no startLayerID: the first decoded layer";
    EXPECT_FALSE(m.fixedEightSlots);

    // Encoding writes every key, ids in upper case.
    platform::Json layer = first.toJSON();
    for (const char* key : {"id", "name", "key", "focusKey", "slices"})
        EXPECT_TRUE(layer.contains(key)) << key;
    platform::Json menu = m.toJSON();
    EXPECT_EQ(menu["layers"][1]["id"], "AF811933-26EF-5BE1-AB55-648C562AA9AF");
    for (const char* key : {"layers", "startLayerID", "fixedEightSlots"})
        EXPECT_TRUE(menu.contains(key)) << key;
    // Reading the encoded menu back must give an equal value, including the ids that were
    // generated while decoding, since the encoder writes them out.
    EXPECT_EQ(platform::JsonReader(menu).decode<Menu>(), m);
}

TEST(MenuLayersJson, AWrongTypeFailsTheWholeMenuWithItsPath) {
    struct Case {
        const char* name;
        const char* json;
        const char* path;
    };
    // The path names the exact spot, with list indexes in brackets: in the row with an empty layer
    // first, the bad name is reported at layers[1]. Text that is not a UUID fails just like a
    // value of the wrong type, and the number 1 does not pass for a boolean.
    const Case cases[] = {
        {"layers not a list", R"({"layers": {}})", "layers"},
        {"layer not an object", R"({"layers": [3]})", "layers[0]"},
        {"id not a string", R"({"layers": [{"id": 5}]})", "layers[0].id"},
        {"id not a UUID", R"({"layers": [{"id": "layer-one"}]})", "layers[0].id"},
        {"name not a string", R"({"layers": [{}, {"name": false}]})", "layers[1].name"},
        {"focus key not a string", R"({"layers": [{"focusKey": ["shift"]}]})",
         "layers[0].focusKey"},
        {"a pill fails", R"({"layers": [{"slices": [{"label": 3}]}]})",
         "layers[0].slices[0].label"},
        {"start not a UUID", R"({"startLayerID": "first"})", "startLayerID"},
        {"flag not a boolean", R"({"fixedEightSlots": 1})", "fixedEightSlots"},
    };
    for (const auto& c : cases) {
        try {
            decode(c.json);
            // Recorded without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const platform::DecodingError& e) {
            EXPECT_EQ(e.codingPath(), c.path) << c.name;
        }
    }
}

TEST(MenuLayersNormalized, EmptyMenuGetsOneLayerAndAStart) {
    Uuid minted = uid("minted");
    // The order of repairs shows in the result. The layer is added first, with key "1" and the
    // minted id; then the start id, random after decoding "{}", matches nothing and is moved to
    // that new layer.
    auto [menu, repairs] = decode("{}").normalized(ScriptedMint{{minted}});
    ASSERT_EQ(menu.layers.size(), 1u);
    EXPECT_EQ(menu.layers[0], (Layer{minted, "", "1", "", {}}));
    EXPECT_EQ(menu.startLayerID, minted);
    EXPECT_EQ(repairs, (std::vector<std::string>{"no layers → one empty layer",
                                                 "start layer missing → layer 1"}));
}

TEST(MenuLayersNormalized, RepeatedIdsAreReMintedAndTheFirstHolderKeepsIt) {
    Uuid shared = uid("shared");
    Menu m;
    m.layers = {{shared, "a", "1", "", {}},
                {shared, "b", "2", "", {}},
                {uid("third"), "c", "3", "", {}},
                {shared, "d", "4", "", {}}};
    m.startLayerID = shared;
    // The mint first offers an id another layer already has; it is drawn again.
    ScriptedMint mint{{uid("third"), uid("fresh1"), uid("fresh2")}};
    // An offered id is checked against all layers, not just those already visited: "third" is
    // turned down for layer 2 although its holder comes later in the list.
    auto [menu, repairs] = m.normalized(mint);
    std::vector<Uuid> ids;
    for (const auto& l : menu.layers) ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<Uuid>{shared, uid("fresh1"), uid("third"), uid("fresh2")}));
    EXPECT_EQ(repairs, (std::vector<std::string>{"layer 2 repeated an id → re-minted",
                                                 "layer 4 repeated an id → re-minted"}));
    EXPECT_EQ(menu.startLayerID, shared);
    // Layer 2 draws twice, "third" and then "fresh1", and layer 4 draws once, which makes three.
    EXPECT_EQ(*mint.calls, 3u);
    EXPECT_EQ(m.layers[1].id, shared) << "the receiver is not changed";
}

TEST(MenuLayersNormalized, MissingStartMovesToLayerOneAndSoundMenusStayQuiet) {
    Menu m = Menu::standard({}, true, LayerIDs::minter("apps"));
    // A sound menu comes back equal with no repairs reported, so normalizing one does no harm to
    // its ids, keys or start.
    EXPECT_TRUE(m.normalized().repairs.empty());
    EXPECT_EQ(m.normalized().menu, m);

    m.startLayerID = uid("gone");
    auto [menu, repairs] = m.normalized();
    EXPECT_EQ(menu.startLayerID, m.layers[0].id);
    EXPECT_EQ(repairs, std::vector<std::string>{"start layer missing → layer 1"});
}

TEST(MenuLayersAdd, NextFreeKeySkipsTakenAndReservedDigits) {
    Menu m;
    m.layers = {
        {uid("a"), "", "1", "", {}}, {uid("b"), "", "2", "", {}}, {uid("c"), "", "4", "", {}}};
    // Layers hold 1, 2 and 4, and 3 is reserved, so the lowest digit left is 5. Without the
    // reservation the gap at 3 is filled first. If no digit is left, the key is empty.
    EXPECT_EQ(m.nextFreeKey([](std::string_view k) { return k == "3"; }), "5");
    EXPECT_EQ(m.nextFreeKey(noneReserved), "3");
    EXPECT_EQ(m.nextFreeKey([](std::string_view) { return true; }), "");

    Menu full;
    for (int i = 0; i < 9; ++i)
        full.layers.push_back({Uuid::random(), "", LayerKeys::digit(i), "", {}});
    EXPECT_EQ(full.nextFreeKey(noneReserved), "");
}

TEST(MenuLayersAdd, AddsWithAFreshIdAndKeepsTheStart) {
    Menu m = Menu::standard({}, true, LayerIDs::minter("universal"));
    Uuid start = m.startLayerID;
    // The first offer repeats an existing id and is drawn again.
    ScriptedMint mint{{m.layers[1].id, uid("new")}};
    // The name is stored as given, spaces included, and the new layer goes to the end with the
    // next free digit, here "5".
    Uuid id = m.add("  Spaced ", {pill("X")}, noneReserved, mint);
    EXPECT_EQ(id, uid("new"));
    ASSERT_EQ(m.layers.size(), 5u);
    EXPECT_EQ(m.layers[4], (Layer{uid("new"), "  Spaced ", "5", "", {pill("X")}}));
    EXPECT_EQ(m.startLayerID, start);

    // With no digit free the layer still comes, without a key.
    for (int i = 0; i < 5; ++i) m.add("", {}, noneReserved);
    // The five layers present hold 1 to 5. Of the five added, four take 6 to 9 and the last finds
    // nothing free.
    EXPECT_EQ(m.layers.back().key, "");
    EXPECT_EQ(m.layers.size(), 10u);
}

std::vector<std::optional<int>> slotsOf(const std::vector<TestPill>& pills) {
    std::vector<std::optional<int>> out;
    for (const auto& p : pills) out.push_back(p.slot);
    return out;
}

TEST(MenuLayersSeats, CompactOntoGrid) {
    using Slots = std::vector<std::optional<int>>;
    struct Case {
        const char* name;
        Slots in;
        Slots out;
    };
    const std::nullopt_t none = std::nullopt;
    // Pills are seated in list order. Each wants its own slot, or its index if it has none,
    // clamped to 0 to 7; if that seat is taken it tries the next one up, going from 7 to 0. In the
    // first row the third pill wants 1, finds it taken and gets 2. In the second, 12 is clamped to
    // 7, which is taken, so it lands on 0. When all eight are taken the pill keeps the seat it
    // wanted, so seats can be shared from the ninth pill on.
    const Case cases[] = {
        {"index, then clockwise past a taken seat", {none, none, 1}, {0, 1, 2}},
        {"clamped high, wraps from 7 to 0", {7, 12}, {7, 0}},
        {"clamped low", {-3, none}, {0, 1}},
        {"ten pills: the ninth and tenth share seat 7",
         {none, none, none, none, none, none, none, none, none, none},
         {0, 1, 2, 3, 4, 5, 6, 7, 7, 7}},
        {"nine with seats: the last wraps all the way round",
         {0, 1, 2, 3, 4, 5, 6, 7, 3},
         {0, 1, 2, 3, 4, 5, 6, 7, 3}},
    };
    for (const auto& c : cases) {
        std::vector<TestPill> pills;
        for (std::size_t i = 0; i < c.in.size(); ++i)
            pills.push_back(pill("p" + std::to_string(i)).withSlot(c.in[i]));
        auto labels = labelsOf(pills);
        Menu::compactOntoGrid(pills);
        EXPECT_EQ(slotsOf(pills), c.out) << c.name;
        EXPECT_EQ(labelsOf(pills), labels) << c.name << ": the order stays";
    }
}

TEST(MenuLayersSeats, CompactInSeatOrderAndSetFixedEight) {
    std::vector<TestPill> pills{pill("a").withSlot(3), pill("b"), pill("c").withSlot(0),
                                pill("d").withSlot(1)};
    Menu::compactInSeatOrder(pills);
    // b has no seat and keys as its index 1, tying with d's seat 1: list order decides.
    EXPECT_EQ(labelsOf(pills), (std::vector<std::string>{"c", "b", "d", "a"}));
    // Only the list order changes. The slots travel with their pills, and b stays without one.
    EXPECT_EQ(slotsOf(pills), (std::vector<std::optional<int>>{0, std::nullopt, 1, 3}));

    Menu m = Menu::standardFirst({pill("a").withSlot(3), pill("b")}, "", false,
                                 LayerIDs::minter("deck"));
    // Turning the grid on seats pills that have no slot: a keeps 3 and b takes its index, 1.
    m.setFixedEight(true);
    EXPECT_TRUE(m.fixedEightSlots);
    EXPECT_EQ(slotsOf(m.layers[0].slices), (std::vector<std::optional<int>>{3, 1}));
    m.layers[0].slices[1].slot = 0;
    // Turning it off sorts the list by seat, so b at 0 now comes before a at 3.
    m.setFixedEight(false);
    EXPECT_FALSE(m.fixedEightSlots);
    EXPECT_EQ(labelsOf(m.layers[0].slices), (std::vector<std::string>{"b", "a"}));
}

}  // namespace
}  // namespace kestramond
