// Reading and editing the menus of a configuration by menu key and layer reference.

#include <gtest/gtest.h>

#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "tests/app/config/PillLabels.h"

namespace kestramond {
namespace {

// Checks the operations that walk, read, edit and extend the menus of a `RadialConfig`. Each test
// starts from `populated`, where the `window` menu is missing on purpose and each pill's label
// tells which menu and layer it sits in, so a label shows which list an operation reached. Menus
// are addressed by key and layer id together, while site lists live in a separate map and follow
// different rules for reading and writing. Several tests keep a copy of the configuration and
// compare it afterwards to prove that a refused call changed nothing.
SliceConfig named(const std::string& label) {
    SliceConfig p;
    p.label = label;
    p.actionType = "url";
    return p;
}

// A configuration holding the fixed menus, one context menu and two site lists, each layer's
// first pill labelled after where it sits.
RadialConfig populated() {
    RadialConfig config;
    // Removing one fixed menu gives the tests a valid key with nothing stored under it.
    config.menus.erase("window");
    config.ensureMenu("ctx:com.b");
    // Assigning replaces the whole list, so the deck's built-in pills go too and each layer holds
    // exactly one pill.
    for (auto& [key, menu] : config.menus)
        for (std::size_t i = 0; i < menu.layers.size(); ++i)
            menu.layers[i].slices = {named(key + "/" + std::to_string(i))};
    // The later key is stored first, so the walk's "site a" before "site b" cannot come from the
    // order of insertion.
    config.siteSlices["com.z@b.org"] = {named("site b")};
    config.siteSlices["com.a@a.org"] = {named("site a")};
    return config;
}

TEST(MenuAccess, WalkOrderAndEarlyStop) {
    RadialConfig config = populated();
    std::vector<std::string> seen;
    config.forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
        seen.push_back(pills.at(0).label);
        if (MenuStoreKey::isSite(ref.menu)) {
            // A site list has no stored layer of its own, so the walk hands out the id derived
            // from its key and position 0.
            EXPECT_EQ(ref.layerID, LayerIDs::deterministic(ref.menu, 0));
        }
        // False means go on; a callback that returns true ends the walk.
        return false;
    });
    // Four menus of four layers and two sites make 18 stops. The missing `window` menu is passed
    // over, and the sites come last.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"universal/0", "universal/1", "universal/2", "universal/3",
                                        "apps/0", "apps/1", "apps/2", "apps/3", "deck/0", "deck/1",
                                        "deck/2", "deck/3", "ctx:com.b/0", "ctx:com.b/1",
                                        "ctx:com.b/2", "ctx:com.b/3", "site a", "site b"}));

    int visits = 0;
    // The callback answers true on its second call, so the count stays at 2 and does not reach 18.
    config.forEachLayer(
        [&](const LayerRef&, const std::vector<SliceConfig>&) { return ++visits == 2; });
    EXPECT_EQ(visits, 2);
}

TEST(MenuAccess, ReadingByReference) {
    RadialConfig config = populated();
    const auto& universal = config.menus.at("universal");
    EXPECT_EQ(labels(*config.slices({"universal", universal.layers[2].id})),
              std::vector<std::string>{"universal/2"});
    // Both halves of the reference must match: an unknown layer id finds nothing in an existing
    // menu, and a derivable id finds nothing in a missing one.
    EXPECT_FALSE(config.slices({"universal", platform::Uuid::random()}));
    EXPECT_FALSE(config.slices({"window", LayerIDs::deterministic("window", 0)}));
    // For a site the layer id is ignored, so a random one still reads the list; only the key has
    // to exist.
    EXPECT_EQ(labels(*config.slices({"com.a@a.org", platform::Uuid::random()})),
              std::vector<std::string>{"site a"});
    EXPECT_FALSE(config.slices({"com.q@q.org", platform::Uuid::random()}));

    config.menus["universal"].layers[1].slices.clear();
    // A layer without pills gives an empty list, which is different from the missing value
    // returned for a bad reference.
    EXPECT_EQ(config.slices({"universal", universal.layers[1].id}), std::vector<SliceConfig>{});

    config.menus["universal"].startLayerID = config.menus["universal"].layers[3].id;
    EXPECT_EQ(config.startRef("universal")->layerID, config.menus["universal"].layers[3].id);
    EXPECT_EQ(labels(config.startSlices("universal")), std::vector<std::string>{"universal/3"});
    // A start id that matches no layer falls back to the first layer, although layer 4 was the
    // start just before.
    config.menus["universal"].startLayerID = platform::Uuid::random();
    EXPECT_EQ(config.startRef("universal")->layerID, universal.layers[0].id);
    EXPECT_FALSE(config.startRef("window"));
    EXPECT_TRUE(config.startSlices("window").empty());

    EXPECT_FALSE(config.fixedEight("deck"));
    // With no menu stored the answer depends on the key: true for `window`, and false for `deck`
    // once it is erased. A stored setting takes precedence, as `universal` shows.
    EXPECT_TRUE(config.fixedEight("window"));
    config.menus["universal"].fixedEightSlots = false;
    EXPECT_FALSE(config.fixedEight("universal"));
    config.menus.erase("deck");
    EXPECT_FALSE(config.fixedEight("deck"));
}

TEST(MenuAccess, MissingMenusAreCreatedOnlyThroughTheirFirstLayer) {
    RadialConfig config = populated();
    RadialConfig before = config;

    // The reference names the layer the menu will have once it is created. Asking for it must not
    // create anything, which the comparison with the copy proves.
    auto ref = config.editableStartRef("ctx:com.new");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->layerID, LayerIDs::deterministic("ctx:com.new", 0));
    EXPECT_EQ(config, before);
    // A context key needs something after the colon, and a site has no layer that can be edited
    // this way.
    EXPECT_FALSE(config.editableStartRef("ctx:"));
    EXPECT_FALSE(config.editableStartRef("com.a@a.org"));

    // A missing menu is created only when the reference names its derived first layer, so a random
    // id must leave no half-made menu behind.
    EXPECT_FALSE(config.setSlices({named("x")}, {"ctx:com.new", platform::Uuid::random()}));
    EXPECT_EQ(config, before);
    EXPECT_TRUE(config.setSlices({named("x")}, *ref));
    EXPECT_EQ(labels(config.startSlices("ctx:com.new")), std::vector<std::string>{"x"});
    // One list was written, but the menu appears with its full four layers.
    EXPECT_EQ(config.menus.at("ctx:com.new").layers.size(), 4u);

    // Even the id the walk gives out for a site is refused here, so a list received from the walk
    // cannot be written back through `setSlices`.
    EXPECT_FALSE(
        config.setSlices({named("y")}, {"com.a@a.org", LayerIDs::deterministic("com.a@a.org", 0)}));
    EXPECT_EQ(labels(config.siteSlices.at("com.a@a.org")), std::vector<std::string>{"site a"});

    auto start = *config.startRef("apps");
    auto same = *config.slices(start);
    // True means the reference was accepted, not that something changed: writing the same pills
    // back still succeeds.
    EXPECT_TRUE(config.setSlices(same, start));
}

TEST(MenuAccess, EnsureMenu) {
    RadialConfig config = populated();
    RadialConfig before = config;
    // The result says whether a menu was added, so an existing one gives false, as do keys that
    // cannot name a menu.
    EXPECT_FALSE(config.ensureMenu("universal"));
    EXPECT_FALSE(config.ensureMenu("ctx:"));
    EXPECT_FALSE(config.ensureMenu("com.a@a.org"));
    EXPECT_FALSE(config.ensureMenu("compass"));
    EXPECT_EQ(config, before);

    EXPECT_TRUE(config.ensureMenu("window"));
    const auto& window = config.menus.at("window");
    ASSERT_EQ(window.layers.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Layer keys count from 1 and indices from 0, so the layer at index 0 answers to "1" and
        // the one at index 3 to "4".
        EXPECT_EQ(window.layers[i].key, std::to_string(i + 1));
        EXPECT_EQ(window.layers[i].id, LayerIDs::deterministic("window", i));
        EXPECT_TRUE(window.layers[i].slices.empty());
        EXPECT_EQ(window.layers[i].name, "");
    }
    EXPECT_TRUE(window.fixedEightSlots);
}

TEST(MenuAccess, RestoreMenuNormalisesAnExistingMenu) {
    RadialConfig config = populated();
    MenuLayers<SliceConfig> saved = config.menus.at("apps");
    saved.startLayerID = platform::Uuid::random();
    // Restoring replaces a menu that is there; it does not bring back one that is gone.
    EXPECT_FALSE(config.restoreMenu("window", saved));
    EXPECT_FALSE(config.menus.contains("window"));
    EXPECT_TRUE(config.restoreMenu("apps", saved));
    // The saved start id matches none of the saved layers, so it is set to the first of them on
    // the way in.
    EXPECT_EQ(config.menus.at("apps").startLayerID, saved.layers[0].id);
    EXPECT_TRUE(config.restoreMenu("apps", config.menus.at("apps")));
}

TEST(MenuAccess, AddLayerRemintsTakenIdsAndSkipsReservedKeys) {
    RadialConfig config = populated();
    EXPECT_FALSE(config.addLayer("window", "New", {}));
    EXPECT_FALSE(config.menus.contains("window"));

    SliceConfig fromSite = config.siteSlices.at("com.a@a.org")[0];
    SliceConfig fresh = named("fresh");
    // The three pills cover the cases for ids: one already used by a site, one that is new, and
    // the same new one again.
    auto ref = config.addLayer("universal", "Extra", {fromSite, fresh, fresh});
    ASSERT_TRUE(ref);
    const auto& layer = config.menus.at("universal").layers.back();
    EXPECT_EQ(layer.id, ref->layerID);
    EXPECT_EQ(layer.name, "Extra");
    // Keys "1" to "4" are taken by the existing layers, so the added one gets "5".
    EXPECT_EQ(layer.key, "5");
    ASSERT_EQ(layer.slices.size(), 3u);
    // The newcomer gets the new id and the site's pill keeps its own, so whatever refers to the
    // stored pill still finds it.
    EXPECT_NE(layer.slices[0].id, fromSite.id);
    EXPECT_EQ(config.siteSlices.at("com.a@a.org")[0].id, fromSite.id);
    // Ids are also checked within the added list: the first copy of `fresh` keeps its id and the
    // second is given another.
    EXPECT_EQ(layer.slices[1].id, fresh.id);
    EXPECT_NE(layer.slices[2].id, fresh.id);

    // A bare trigger key is kept for the ring and never offered as a layer key.
    config.trigger = "6";
    config.addLayer("universal", "", {});
    config.addLayer("universal", "", {});
    const auto& layers = config.menus.at("universal").layers;
    // Five layers exist and "6" is the trigger, so the two added here take "7" and "8".
    EXPECT_EQ(layers[layers.size() - 2].key, "7");
    EXPECT_EQ(layers.back().key, "8");
}

TEST(MenuAccess, TakenPillIds) {
    RadialConfig config = populated();
    SliceConfig folder = named("folder");
    SliceConfig child = named("child");
    // The folder brings three ids: its own, its child's and its alternative action's. The last two
    // are nested, so a search through top-level pills alone would miss them.
    folder.children = std::vector<SliceConfig>{child};
    SliceConfig alt = named("alt");
    folder.setAltAction(alt);
    auto& apps = config.menus.at("apps");
    apps.layers[1].slices.push_back(folder);
    // The same id in two layers stays taken when one of them is skipped.
    apps.layers[2].slices.push_back(apps.layers[1].slices[0]);

    auto all = config.takenPillIDs(std::nullopt);
    for (const auto& id : {folder.id, child.id, alt.id, config.siteSlices.at("com.a@a.org")[0].id})
        EXPECT_TRUE(all.contains(id));

    auto skipping = config.takenPillIDs(LayerRef{"apps", apps.layers[1].id});
    EXPECT_FALSE(skipping.contains(folder.id));
    EXPECT_FALSE(skipping.contains(child.id));
    EXPECT_TRUE(skipping.contains(apps.layers[1].slices[0].id));
    // Skipping the layer frees the folder, the child and the alternative action. Its fourth id,
    // the original pill's, also sits in the next layer and stays taken, so the sets differ by 3
    // and not by 4.
    EXPECT_EQ(all.size(), skipping.size() + 3);
}

TEST(MenuAccess, EditingWalkStoresOnlyChangedLists) {
    RadialConfig config = populated();
    RadialConfig before = config;

    bool changed =
        config.forEachLayerMutating([](const LayerRef&, std::vector<SliceConfig>& pills) {
            // The list is touched but ends up as it began. The walk must therefore judge by
            // content, not by whether the callback wrote to it.
            pills.push_back(named("temp"));
            pills.pop_back();
            return false;
        });
    EXPECT_FALSE(changed);
    EXPECT_EQ(config, before);

    int visits = 0;
    changed = config.forEachLayerMutating([&](const LayerRef&, std::vector<SliceConfig>& pills) {
        ++visits;
        pills[0].label = "edited";
        // Stopping the walk must not discard the edit made in that same call; the list is stored
        // first and the later layers are left alone.
        return true;
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(config.menus.at("universal").layers[0].slices[0].label, "edited");
    EXPECT_EQ(config.menus.at("universal").layers[1].slices[0].label, "universal/1");

    changed = config.forEachLayerMutating([](const LayerRef& ref, std::vector<SliceConfig>& pills) {
        // Site lists can be edited through this walk although `setSlices` refuses them. The
        // callback returns false throughout, so the reported change comes from the list itself.
        if (ref.menu == "com.z@b.org") pills[0].label = "site edited";
        return false;
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(config.siteSlices.at("com.z@b.org")[0].label, "site edited");
}

}  // namespace
}  // namespace kestramond
