/*
 * Fixes the rules around the string keys that menus are stored under: what kind of ring a key
 * names, in what order keys are walked, and how a layer in a menu is referred to. Further tests
 * decide whether old stored data is migrated or ignored, and where a ring's content comes from.
 * These are pure functions of their arguments, checked with literal values and independent of one
 * another.
 */
#include "KestramondCore/model/MenuStoreKey.h"

#include <gtest/gtest.h>

#include <map>

#include "KestramondCore/model/LayerRef.h"
#include "KestramondCore/model/LayersLatch.h"
#include "KestramondCore/model/MenuWalk.h"
#include "KestramondCore/model/RingSource.h"

namespace kestramond {
namespace {

TEST(MenuStoreKey, KeyVerdicts) {
    struct Case {
        const char* key;
        std::optional<RingKind> kind;
        bool site;
        bool fixedEight;
        std::optional<std::string> bundleId;
    };
    // Matching is exact and minds case. An "@" makes the key a site, which wins over the "ctx:"
    // prefix, so such a key has neither a ring kind nor a bundle id. "ctx:" with nothing after it
    // is not a menu, and "compass" is not one either although RingKind has that value. Keys that
    // name no menu still default to eight fixed slots; "deck" is the exception in this table.
    const Case cases[] = {
        {"universal", RingKind::universal, false, true, std::nullopt},
        {"window", RingKind::window, false, true, std::nullopt},
        {"apps", RingKind::apps, false, true, std::nullopt},
        {"deck", RingKind::deck, false, false, std::nullopt},
        {"ctx:com.apple.Safari", RingKind::context, false, true, "com.apple.Safari"},
        {"ctx:", std::nullopt, false, true, std::nullopt},
        {"ctx:com.apple.Safari@github.com", std::nullopt, true, true, std::nullopt},
        {"com.apple.Safari@github.com", std::nullopt, true, true, std::nullopt},
        {"compass", std::nullopt, false, true, std::nullopt},
        {"Universal", std::nullopt, false, true, std::nullopt},
        {"CTX:com.apple.Safari", std::nullopt, false, true, std::nullopt},
        {"", std::nullopt, false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuStoreKey::ringKind(c.key), c.kind) << c.key;
        EXPECT_EQ(MenuStoreKey::isMenu(c.key), c.kind.has_value()) << c.key;
        EXPECT_EQ(MenuStoreKey::isSite(c.key), c.site) << c.key;
        EXPECT_EQ(MenuStoreKey::defaultFixedEight(c.key), c.fixedEight) << c.key;
        EXPECT_EQ(MenuStoreKey::bundleId(c.key), c.bundleId) << c.key;
    }
    EXPECT_EQ(MenuStoreKey::context("com.apple.mail"), "ctx:com.apple.mail");
    // context and bundleId are inverses, so a key built from a bundle id gives that id back.
    EXPECT_EQ(MenuStoreKey::bundleId(MenuStoreKey::context("com.apple.mail")), "com.apple.mail");
}

TEST(RingKind, RawValuesInOrder) {
    std::vector<std::string_view> names;
    for (auto k : kAllRingKinds) names.push_back(platform::enumName(k));
    // Both the spelling and the order of the values are pinned; names are looked up with case.
    EXPECT_EQ(names, (std::vector<std::string_view>{"universal", "window", "apps", "deck",
                                                    "context", "compass"}));
    EXPECT_EQ(platform::enumFromName<RingKind>("compass"), RingKind::compass);
    EXPECT_EQ(platform::enumFromName<RingKind>("Compass"), std::nullopt);
}

TEST(MenuWalk, FixedThenContextsThenTheRestEachAscending) {
    using Keys = std::vector<std::string>;
    // Fixed menus come first in the order universal, window, apps, deck, which is not
    // alphabetical. Context keys follow, then the rest, each group sorted by character code:
    // "ctx:com.B" precedes "ctx:com.a" because capitals sort first. The second "deck" is dropped,
    // and site keys fall into the last group.
    EXPECT_EQ(MenuWalk::order(Keys{"ctx:com.z", "deck", "other", "ctx:com.B", "deck", "universal",
                                   "com.apple.Safari@a.com", "ctx:com.a"}),
              (Keys{"universal", "deck", "ctx:com.B", "ctx:com.a", "ctx:com.z",
                    "com.apple.Safari@a.com", "other"}));
    EXPECT_EQ(MenuWalk::order(Keys{}), Keys{});
    EXPECT_EQ(MenuWalk::order(Keys{"apps", "window"}), (Keys{"window", "apps"}));

    // Straight from a dictionary's keys.
    std::map<std::string, int> menus{{"zeta", 0}, {"window", 0}, {"ctx:x", 0}};
    // The map itself yields "ctx:x", "window", "zeta", so the expected result shows that the
    // grouping is applied to a view of keys as well.
    EXPECT_EQ(MenuWalk::order(menus | std::views::keys), (Keys{"window", "ctx:x", "zeta"}));
}

TEST(LayerRef, JsonNeedsBothKeys) {
    LayerRef ref{"ctx:com.apple.Safari", platform::Uuid::random()};
    platform::Json j = ref.toJSON();
    EXPECT_EQ(j["layerID"], ref.layerID.toString());
    EXPECT_EQ(platform::JsonReader(j).decode<LayerRef>(), ref);
    // Equal references must hash alike, or lookups in unordered containers would miss them.
    EXPECT_EQ(std::hash<LayerRef>{}(ref), std::hash<LayerRef>{}(LayerRef{ref}));
    EXPECT_NE(ref, (LayerRef{"universal", ref.layerID}));

    // Neither key has a default. A null menu is refused like a missing one, unlike in MenuLayers,
    // where null falls back to the default.
    for (const char* bad :
         {R"({"menu": "universal"})", R"({"menu": "universal", "layerID": "not-a-uuid"})",
          R"({"layerID": "AF811933-26EF-5BE1-AB55-648C562AA9AF"})",
          R"({"menu": null, "layerID": "AF811933-26EF-5BE1-AB55-648C562AA9AF"})"})
        EXPECT_THROW(platform::decodeJson<LayerRef>(bad), platform::DecodingError) << bad;
}

TEST(LayersLatch, MigratesAndIgnoredKeys) {
    using Set = std::set<std::string, std::less<>>;
    // The presence of "menus" alone decides: without it the data migrates, even when nothing is
    // stored at all.
    EXPECT_TRUE(LayersLatch::migrates({}));
    EXPECT_TRUE(LayersLatch::migrates(Set{"layers", "slices"}));
    EXPECT_FALSE(LayersLatch::migrates(Set{"menus"}));
    // The result follows the first list, in its order and with its repeats, and keeps what the
    // stored set also contains: b is not stored, so a, c, a remain. Without "menus" nothing is
    // ignored, since migrates is still true for such a set.
    EXPECT_EQ(LayersLatch::ignored({"a", "b", "c", "a"}, Set{"menus", "c", "a"}),
              (std::vector<std::string>{"a", "c", "a"}));
    EXPECT_EQ(LayersLatch::ignored({"a", "b", "c"}, Set{"c", "a"}), std::vector<std::string>{});
}

TEST(RingSourceAndEmptyRing, Decisions) {
    struct Case {
        bool hubAlone, menuExists, isContext;
        RingSource expected;
    };
    // hubAlone wins over the other two flags. After that, a context without a menu asks for setUp,
    // and other cases read as stored, including a missing menu that is not a context.
    const Case cases[] = {
        {true, true, true, RingSource::hubAlone},  {true, false, false, RingSource::hubAlone},
        {false, false, true, RingSource::setUp},   {false, true, true, RingSource::stored},
        {false, false, false, RingSource::stored},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RingSource::decide(c.hubAlone, c.menuExists, c.isContext), c.expected)
            << c.hubAlone << c.menuExists << c.isContext;

    // Neither the first flag with a count of 0 nor a count of 3 without the flag opens the ring;
    // together they do. The last flag opens it by itself.
    EXPECT_FALSE(EmptyRing::opens(true, 0, false));
    EXPECT_FALSE(EmptyRing::opens(false, 3, false));
    EXPECT_TRUE(EmptyRing::opens(true, 1, false));
    EXPECT_TRUE(EmptyRing::opens(false, 0, true));
    // Furniture needs the first two flags set and the third clear; each later line flips one of
    // them.
    EXPECT_TRUE(EmptyRing::wearsFurniture(true, true, false));
    EXPECT_FALSE(EmptyRing::wearsFurniture(true, true, true));
    EXPECT_FALSE(EmptyRing::wearsFurniture(false, true, false));
    EXPECT_FALSE(EmptyRing::wearsFurniture(true, false, false));
}

}  // namespace
}  // namespace kestramond
