/*
 * Checks that pill ids are found and made unique throughout nested pills, and that layout scopes
 * are written, recognised and moved from their old form to one scope per layer. remint walks
 * children and alternatives and records what it sees in a set owned by the caller. The scope tests
 * build menus with derived layer ids, so the expected scopes can be computed from a menu key and a
 * position.
 */
#include "KestramondCore/model/PillIDs.h"

#include <gtest/gtest.h>

#include "KestramondCore/model/LayoutScope.h"
#include "tests/core/model/TestPill.h"

namespace kestramond {
namespace {

using platform::Uuid;
using testing::pill;
using testing::ScriptedMint;
using testing::TestPill;
using testing::uid;
using Ids = std::vector<Uuid>;

TEST(PillIDs, AllWalksChildrenBeforeTheAlternative) {
    EXPECT_EQ(PillIDs::all(pill("solo")), Ids{uid("solo")});
    TestPill folder = pill("folder")
                          .withChildren({pill("first").withAlt(pill("first-alt")),
                                         pill("second").withChildren({pill("deep")})})
                          .withAlt(pill("folder-alt"));
    // A pill comes first, then its children in depth, then its own alternative: "folder-alt" is
    // last although it hangs directly on the folder.
    EXPECT_EQ(PillIDs::all(folder), (Ids{uid("folder"), uid("first"), uid("first-alt"),
                                         uid("second"), uid("deep"), uid("folder-alt")}));
    TestPill twice = pill("x").withChildren({pill("x")});
    // Repeated ids are listed as often as they occur; the walk does not merge them.
    EXPECT_EQ(PillIDs::all(twice), (Ids{uid("x"), uid("x")}));
}

TEST(PillIDs, RemintReplacesTakenIdsAtEveryDepth) {
    std::vector<TestPill> distinct{pill("a").withChildren({pill("b")}),
                                   pill("c").withAlt(pill("d"))};
    auto before = distinct;
    std::unordered_set<Uuid> taken;
    EXPECT_EQ(PillIDs::remint(distinct, taken), 0);
    EXPECT_EQ(distinct, before);
    // The set is both read and filled, so passing it on to another call keeps ids unique across
    // several lists.
    EXPECT_EQ(taken, (std::unordered_set<Uuid>{uid("a"), uid("b"), uid("c"), uid("d")}));

    // A second occurrence inside the list is replaced too, and the mint is drawn past ids
    // already taken.
    std::vector<TestPill> pills{pill("dup"), pill("keep").withChildren({pill("dup")}),
                                pill("other").withAlt(pill("held"))};
    std::unordered_set<Uuid> held{uid("held")};
    // The first "dup" keeps its id. For the nested one the mint offers "keep", already taken, then
    // "n1". The alternative "held" was taken from the start; "held" is offered again and turned
    // down, then "n2" is used. That is two replacements in four draws.
    ScriptedMint mint{{uid("keep"), uid("n1"), uid("held"), uid("n2")}};
    EXPECT_EQ(PillIDs::remint(pills, held, mint), 2);
    EXPECT_EQ(*mint.calls, 4u);
    EXPECT_EQ(pills[0].id, uid("dup"));
    EXPECT_EQ(pills[1].children->front().id, uid("n1"));
    EXPECT_EQ(pills[2].altPill()->id, uid("n2"));
    // The alternative is changed in place, not added beside the old one.
    EXPECT_EQ(pills[2].altBox->size(), 1u);
    EXPECT_FALSE(pills[0].children) << "a pill without children stays without";
    // The set started with "held" and gained dup, keep, n1, other and n2.
    EXPECT_EQ(held.size(), 6u);
}

TEST(LayoutScope, KeysAndLayerScopes) {
    Uuid id = LayerIDs::deterministic("deck", 0);
    std::string key = LayoutScope::key({"deck", id});
    EXPECT_EQ(key, "deck#9FA3900A-C7E3-5167-823F-6E726BF10465");
    EXPECT_TRUE(LayoutScope::isLayerScope(key));
    struct Case {
        std::string scope;
        bool layer;
    };
    // What follows the last "#" must be a UUID, in either case. The part before it is not checked:
    // it may be empty or contain "#" itself.
    const Case cases[] = {
        {"window", false},
        {"universal#", false},
        {"apps#9fa3900a-c7e3-5167-823f-6e726bf10465", true},
        {"#" + id.toString(), true},
        {"x#" + id.toString() + "#later", false},
        {"odd#key#" + id.toString(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(LayoutScope::isLayerScope(c.scope), c.layer) << c.scope;
}

TEST(LayoutScope, MigratesOldMenuScopes) {
    MenuDictionary<TestPill> menus;
    menus["deck"] = MenuLayers<TestPill>::standard({}, false, LayerIDs::minter("deck"));
    auto universal = MenuLayers<TestPill>::standard({{"Play", {}}, {"Work", {}}, {"Work", {}}},
                                                    true, LayerIDs::minter("universal"));
    // Starting at the third layer tells two fallbacks apart: an unknown layer name below goes to
    // position 0, not to the start layer.
    universal.startLayerID = universal.layers[2].id;
    menus["universal"] = universal;
    menus["ctx:com.apple.mail"] = MenuLayers<TestPill>{};  // no layers
    menus["window"] = MenuLayers<TestPill>::standard({}, true, LayerIDs::minter("window"));

    auto scope = [](std::string_view key, std::int64_t position) {
        return LayoutScope::key({std::string(key), LayerIDs::deterministic(key, position)});
    };
    // A scope that already names a layer is returned unchanged, even when no menu has that layer.
    std::string stale = "apps#" + uid("deleted layer").toString();
    struct Case {
        std::string old;
        std::optional<std::string> expected;
    };
    // Two layers are called "Work" and the first, at position 1, is chosen. Three names were
    // given, so the fourth layer is filler without a name, which "universal:" finds at position 3.
    // A plain "window" goes to that menu's first layer, while plain "universal" and "deck" give
    // nothing although both menus exist; the deck's old scope is "controldeck".
    const Case cases[] = {
        {"controldeck", scope("deck", 0)},
        {"universal:Work", scope("universal", 1)},
        {"universal:Nobody", scope("universal", 0)},
        {"universal:", scope("universal", 3)},  // an empty name is a name: the unnamed layer
        {"window", scope("window", 0)},
        {"universal", std::nullopt},
        {"deck", std::nullopt},
        {"apps", std::nullopt},                  // no such menu
        {"ctx:com.apple.Safari", std::nullopt},  // no such menu
        {"ctx:com.apple.mail", std::nullopt},    // a menu without layers
        {"somewhere else", std::nullopt},
        {stale, stale},
    };
    for (const auto& c : cases) EXPECT_EQ(LayoutScope::migrate(c.old, menus), c.expected) << c.old;
}

}  // namespace
}  // namespace kestramond
