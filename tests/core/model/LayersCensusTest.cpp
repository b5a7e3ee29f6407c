/*
 * Checks the two ways of showing that the move to layered menus keeps the pills: LayersCensus
 * compares two lists of ids, and RawLayersCensus walks the JSON of the old and the migrated file.
 * The raw walk gathers a pill count and upper-cased ids for each side, and its verdict lists come
 * from comparing them. pillJson builds one pill and migratedWith wraps pill lists in the shape of
 * the new file, so a case needs to state little more than its pills. Pills without an id are
 * counted but cannot be matched, which is why counts and ids are checked separately.
 */
#include "KestramondCore/model/LayersCensus.h"

#include <gtest/gtest.h>

#include "tests/core/model/TestPill.h"

namespace kestramond {
namespace {

using platform::Json;
using platform::Uuid;
using testing::uid;
using Texts = std::vector<std::string>;

TEST(LayersCensus, EqualWhenTheSameIdsOccurTheSameNumberOfTimes) {
    Uuid a = uid("a"), b = uid("b"), c = uid("c");
    EXPECT_TRUE((LayersCensus{{a, b}, {b, a}}.equal()));
    EXPECT_FALSE((LayersCensus{{a, b}, {a}}.equal()));
    // Order is ignored but the number of occurrences is not: both sides hold the same set of ids
    // here, yet b occurs once more on the right.
    EXPECT_FALSE((LayersCensus{{a, b}, {a, b, b}}.equal()));
    EXPECT_TRUE((LayersCensus{{}, {}}.equal()));

    // a occurs three times and c twice, yet each is listed once, and b is left out. The result is
    // sorted by the text of the ids, so the expectation is sorted the same way instead of assuming
    // how uid orders them.
    std::vector<Uuid> dups = LayersCensus{{a, b, a, a, c, c}, {}}.duplicatesBefore();
    std::vector<Uuid> expected{a, c};
    std::sort(expected.begin(), expected.end(),
              [](const Uuid& x, const Uuid& y) { return x.toString() < y.toString(); });
    EXPECT_EQ(dups, expected);
    EXPECT_TRUE(LayersCensus{}.duplicatesBefore().empty());
}

// Short ids for readable JSON; the census upper-cases whatever string it finds.
Json pillJson(const char* id) {
    return Json{{"id", id}, {"label", ""}};
}

// Ids are listed in the order of the walk: a pill's own id, then its children, then its
// alternatives. That is why p with child c and alternatives q and r gives P, C, Q, R.
TEST(RawLayersCensus, CountsEveryDepthOfTheOldFile) {
    struct Case {
        const char* name;
        Json legacy;
        int pillsIn;
        Texts idsIn;
    };
    // Neither the folder nor its child has an id. The case with ab-1 beside them therefore counts
    // 3 pills but lists one id, which makes idless() 2.
    Json folder = {{"label", "folder"}, {"children", Json::array({Json{{"label", "child"}}})}};
    Json numericId = {{"id", 7}, {"label", "n"}};
    const Case cases[] = {
        {"empty file", Json::object(), 0, {}},
        {"top-level slices: a lower-case id, an id-less folder with an id-less child",
         {{"slices", Json::array({pillJson("ab-1"), folder})}},
         3,
         {"AB-1"}},
        {"a present empty layers list hides the top-level slices",
         {{"layers", Json::array()}, {"slices", Json::array({pillJson("x")})}},
         0,
         {}},
        {"layers that are not objects add nothing",
         {{"layers", Json::array({3, Json{{"slices", Json::array({pillJson("l")})}}})}},
         1,
         {"L"}},
        {"an alternative stored as one object",
         {{"slices", Json::array({Json{{"id", "p"}, {"altAction", pillJson("q")}}})}},
         2,
         {"P", "Q"}},
        {"an alternative stored as a list, children first",
         {{"slices", Json::array({Json{{"id", "p"},
                                       {"altAction", Json::array({pillJson("q"), pillJson("r")})},
                                       {"children", Json::array({pillJson("c")})}}})}},
         4,
         {"P", "C", "Q", "R"}},
        {"a numeric id counts the pill but no id", {{"slices", Json::array({numericId})}}, 1, {}},
        {"non-object elements are skipped", {{"slices", Json::array({1, "x", nullptr})}}, 0, {}},
        {"context pills by key ascending, then switcher, then deck",
         {{"contextualSlices", {{"z", Json::array({pillJson("z")})}, {"a", Json::array({pillJson("a")})}}},
          {"switcherSlices", Json::array({pillJson("s")})},
          {"controlDeckSlices", Json::array({pillJson("d")})}},
         4,
         {"A", "Z", "S", "D"}},
    };
    for (const auto& c : cases) {
        // The migrated side is an empty object, so these rows exercise the walk over the old file
        // alone.
        auto census = RawLayersCensus::count(c.legacy, Json::object());
        EXPECT_EQ(census.pillsIn, c.pillsIn) << c.name;
        EXPECT_EQ(census.idsIn, c.idsIn) << c.name;
        EXPECT_EQ(census.idless(), c.pillsIn - static_cast<int>(c.idsIn.size())) << c.name;
    }
    auto empty = RawLayersCensus::count(Json::object(), Json::object());
    EXPECT_EQ(empty, RawLayersCensus{});
    EXPECT_TRUE(empty.equal());
}

// A migrated file with one menu whose layers hold the given pill lists.
Json migratedWith(const char* key, std::vector<Json> layers, Json sites = Json::object()) {
    // An empty layers argument still creates the menu entry, which lets the site check run without
    // menu pills getting in.
    Json list = Json::array();
    for (auto& slices : layers) list.push_back(Json{{"slices", std::move(slices)}});
    return Json{{"menus", {{key, {{"layers", list}}}}}, {"siteSlices", std::move(sites)}};
}

// Each migrated file has one menu with two layers of one pill each, so 1 means that the first
// layer was taken as minted and skipped, and 2 that both counted. For apps an empty switcher list
// is enough to skip it. For the deck the old list has to be absent, since a present empty one
// still counts layer 1.
TEST(RawLayersCensus, MintedFirstLayersAreLeftOut) {
    Json minted = Json::array({pillJson("new")});
    struct Case {
        const char* name;
        Json legacy;
        const char* menu;
        int pillsOut;
    };
    const Case cases[] = {
        {"empty switcher: the apps menu's first layer is minted",
         {{"switcherSlices", Json::array()}},
         "apps",
         1},
        {"a switcher with pills counts it",
         {{"switcherSlices", Json::array({pillJson("new")})}},
         "apps",
         2},
        {"a present empty deck counts the deck's first layer",
         {{"controlDeckSlices", Json::array()}},
         "deck",
         2},
        {"no deck: the factory deck is minted", Json::object(), "deck", 1},
        {"other menus always count", Json::object(), "universal", 2},
    };
    for (const auto& c : cases) {
        auto census = RawLayersCensus::count(
            c.legacy, migratedWith(c.menu, {minted, Json::array({pillJson("k")})}));
        EXPECT_EQ(census.pillsOut, c.pillsOut) << c.name;
    }
    // Site lists count on the migrated side.
    auto sites = RawLayersCensus::count(
        Json::object(), migratedWith("universal", {}, {{"b@x.org", Json::array({pillJson("s")})}}));
    EXPECT_EQ(sites.idsOut, Texts{"S"});
}

// missing holds ids lost in the move, extra holds known ids that now occur more often, unknown
// holds ids the old file never had, and duplicated holds ids already repeated there. With a, b
// before and b, c after, A is missing and C is unknown.
TEST(RawLayersCensus, Verdicts) {
    struct Case {
        const char* name;
        std::vector<Json> oldPills;
        std::vector<Json> newPills;
        Texts missing, extra, unknown, duplicated;
        bool equal;
    };
    // An id-less pill gets an id in the move, so it may account for an unknown one afterwards. The
    // totals must still agree: two pills before and one after is unequal although all four lists
    // are empty, so equal() cannot be worked out from the lists alone.
    Json idless = Json{{"label", "no id"}};
    const Case cases[] = {
        {"same ids in another order",
         {pillJson("a"), pillJson("b")},
         {pillJson("b"), pillJson("a")},
         {},
         {},
         {},
         {},
         true},
        {"twice before and after: reported only",
         {pillJson("a"), pillJson("a")},
         {pillJson("a"), pillJson("a")},
         {},
         {},
         {},
         {"A"},
         true},
        {"once before, twice after",
         {pillJson("a"), pillJson("b")},
         {pillJson("a"), pillJson("a"), pillJson("b")},
         {},
         {"A"},
         {},
         {},
         false},
        {"lost in the move",
         {pillJson("a"), pillJson("b")},
         {pillJson("b"), pillJson("c")},
         {"A"},
         {},
         {"C"},
         {},
         false},
        {"an unknown id without id-less pills",
         {pillJson("a")},
         {pillJson("b")},
         {"A"},
         {},
         {"B"},
         {},
         false},
        {"an unknown id is fine when the old file had id-less pills",
         {pillJson("a"), idless},
         {pillJson("a"), pillJson("fresh")},
         {},
         {},
         {"FRESH"},
         {},
         true},
        {"id-less pills still need equal counts",
         {pillJson("a"), idless},
         {pillJson("a")},
         {},
         {},
         {},
         {},
         false},
        {"case does not matter", {pillJson("ab")}, {pillJson("AB")}, {}, {}, {}, {}, true},
    };
    for (const auto& c : cases) {
        Json legacy = {{"slices", Json(c.oldPills)}};
        // The universal menu counts its first layer in any case, so no pill of these rows is left
        // out as minted.
        auto census = RawLayersCensus::count(legacy, migratedWith("universal", {Json(c.newPills)}));
        EXPECT_EQ(census.missing, c.missing) << c.name;
        EXPECT_EQ(census.extra, c.extra) << c.name;
        EXPECT_EQ(census.unknown, c.unknown) << c.name;
        EXPECT_EQ(census.duplicatedInFile, c.duplicated) << c.name;
        EXPECT_EQ(census.equal(), c.equal) << c.name;
    }
}

}  // namespace
}  // namespace kestramond
