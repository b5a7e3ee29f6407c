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

}  // namespace
}  // namespace kestramond
