#include "Kestramond/config/ConfigRingKeys.h"

#include <gtest/gtest.h>

#include "Kestramond/config/RadialConfig.h"

namespace kestramond {
namespace {

TEST(ConfigRingKeys, ReservedUnderAConfiguration) {
    struct Case {
        const char* name;
        std::function<void(RadialConfig&)> setup;
        std::uint16_t key;
        bool reserved;
    };
    const Case cases[] = {
        {"escape is always kept", [](RadialConfig&) {}, 53, true},
        {"a chord trigger keeps nothing", [](RadialConfig& c) { c.trigger = "cmd+6"; }, 22, false},
        {"a bare trigger is kept", [](RadialConfig& c) { c.pickerTriggerAlt = " 6 "; }, 22, true},
        {"a bare double tap is kept", [](RadialConfig& c) { c.windowTrigger = "6 X2"; }, 22, true},
        {"live left-hand keys", [](RadialConfig&) {}, 13, true},
        {"left hand switched off", [](RadialConfig& c) { c.directionKeys = {"arrows"}; }, 13,
         false},
        {"a custom layout moves a key",
         [](RadialConfig& c) {
             c.directionKeyMap =
                 DirectionKeys::StoredForm{{"left", {17, 0, 1, 2}}, {"right", {33, 41, 39, 42}}};
         },
         17, true},
        {"the navigation scheme's step keys",
         [](RadialConfig& c) {
             c.navScheme = NavScheme::ijkl;
             c.directionKeys = {};
         },
         34, true},
    };
    for (const auto& c : cases) {
        RadialConfig config;
        c.setup(config);
        EXPECT_EQ(ConfigRingKeys::reserved(config).contains(c.key), c.reserved) << c.name;
    }
}

TEST(ConfigRingKeys, LayerKeyCodesOfAMenu) {
    auto menuKeyed = [](std::vector<std::string> keys) {
        MenuLayers<SliceConfig> menu;
        for (auto& key : keys) menu.layers.push_back({platform::Uuid::random(), {}, key, {}, {}});
        menu.startLayerID = menu.layers.front().id;
        return menu;
    };
    using Keys = RingKeys::LayerKeys;
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        Keys codes;
    } cases[] = {
        {"digits by position", {"1", "2", "", "9"}, {18, 19, std::nullopt, 25}},
        {"a chord, an unknown name and a reserved key are none",
         {"cmd+1", "nokey", "escape", "KC_5"}, {std::nullopt, std::nullopt, std::nullopt, 23}},
        {"a single layer has nothing to switch to", {"1"}, {}},
    };
    for (const auto& c : cases) {
        RadialConfig config;
        config.menus["ctx:com.example"] = menuKeyed(c.keys);
        EXPECT_EQ(ConfigRingKeys::layerKeyCodes("ctx:com.example", config), c.codes) << c.name;
    }
    EXPECT_EQ(ConfigRingKeys::layerKeyCodes("ctx:com.missing", RadialConfig{}), Keys{});
}

// This test verifies the bare trigger keys the open ring keeps: a chord reserves nothing of its
// own, a bare key does, as a single or a double tap.
TEST(ConfigRingKeys, BareTriggersAreKept) {
    struct Case {
        const char* trigger;
        std::uint16_t key;
        bool reserved;
    } cases[] = {
        {"ctrl+alt+space", 49, false},
        {"q", 12, true},
        {"Q x2", 12, true},
        {"  q X2 ", 12, true},
    };
    for (const auto& c : cases) {
        RadialConfig config;
        config.trigger = c.trigger;
        EXPECT_EQ(ConfigRingKeys::reserved(config).contains(c.key), c.reserved) << c.trigger;
    }
}

// This test verifies the layer key strings read in layer order: the scheme's step keys are
// reserved in place, a modifier makes a key unusable, and one layer gets nothing.
TEST(ConfigRingKeys, LayerKeyStrings) {
    using Keys = RingKeys::LayerKeys;
    struct Case {
        const char* name;
        NavScheme scheme;
        std::vector<std::string> keys;
        Keys codes;
    } cases[] = {
        {"W is wasd's up key", NavScheme::wasd, {"1", "W"}, {18, std::nullopt}},
        {"W is free under the arrows", NavScheme::arrows, {"1", "w"}, {18, 13}},
        {"shift with 1 is no bare key", NavScheme::arrows, {"shift+1", "2"}, {std::nullopt, 19}},
        {"an empty key", NavScheme::arrows, {"", "KC_2"}, {std::nullopt, 19}},
        {"a single layer", NavScheme::arrows, {"1"}, {}},
    };
    for (const auto& c : cases) {
        RadialConfig config;
        config.navScheme = c.scheme;
        config.directionKeys = {"arrows"};
        EXPECT_EQ(ConfigRingKeys::layerKeyCodes(c.keys, config), c.codes) << c.name;
    }
}

// This test verifies what a custom direction key may not take: the arrows and the scheme's step
// keys always, other reserved keys, but not the live direction keys themselves.
TEST(ConfigRingKeys, KeysADirectionBindingMayNotTake) {
    RadialConfig config;
    config.navScheme = NavScheme::hjkl;
    config.trigger = "q";
    const auto refused = ConfigRingKeys::reservedForDirectionKey(config);
    for (std::uint16_t key : {126, 123, 125, 124, 40, 38, 12, 53}) EXPECT_TRUE(refused.contains(key)) << key;
    for (std::uint16_t key : {13, 0, 1, 2, 33}) EXPECT_FALSE(refused.contains(key)) << key;
}

// This test verifies every layer key of every menu: one-layer menus and reserved keys count too,
// chords and empty keys do not.
TEST(ConfigRingKeys, AllLayerKeysOfAllMenus) {
    auto menuKeyed = [](std::vector<std::string> keys) {
        MenuLayers<SliceConfig> menu;
        for (auto& key : keys) menu.layers.push_back({platform::Uuid::random(), {}, key, {}, {}});
        menu.startLayerID = menu.layers.front().id;
        return menu;
    };
    RadialConfig config;
    config.menus.clear();
    config.menus["universal"] = menuKeyed({"1", "cmd+2", ""});
    config.menus["ctx:com.example"] = menuKeyed({"W"});
    EXPECT_EQ(ConfigRingKeys::allLayerKeyCodes(config), (std::set<std::uint16_t>{18, 13}));
}

}  // namespace
}  // namespace kestramond
