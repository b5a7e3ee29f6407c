#include "Kestramond/menu/ConfigRingKeys.h"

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

}  // namespace
}  // namespace kestramond
