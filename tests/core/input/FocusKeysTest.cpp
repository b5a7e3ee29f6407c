/*
 * Checks how a key name is matched to a layer index, when a set of key names counts as focused,
 * and whether a key pressed on an open menu toggles it or switches layer.
 */
#include "KestramondCore/input/FocusKeys.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

TEST(FocusKeys, LayerIndexFollowsSwitchNameAndOrder) {
    struct Case {
        const char* name;
        std::string key;
        std::vector<std::string> keys;
        bool on;
        std::optional<int> expected;
    };
    // An empty name stands for a layer without a key, so an empty key must not match the empty
    // entry at index 0.
    const Case cases[] = {
        {"switched off", "option", {"", "option"}, false, std::nullopt},
        {"switched on", "option", {"", "option"}, true, 1},
        {"lower index wins", "shift", {"shift", "shift"}, true, 0},
        {"empty name never matches", "", {"", "option"}, true, std::nullopt},
        {"no match", "command", {"option"}, true, std::nullopt},
        {"exact comparison", "Option", {"option"}, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FocusKeys::layerIndex(c.key, c.keys, c.on), c.expected) << c.name;
}

TEST(FocusKeys, FocusedAndOnOpenMenu) {
    EXPECT_FALSE(FocusKeys::isFocused({"", ""}));
    EXPECT_FALSE(FocusKeys::isFocused({}));
    // One non-empty name is enough.
    EXPECT_TRUE(FocusKeys::isFocused({"", "shift"}));
    // Asking for the layer that is already open toggles; another index switches to it.
    EXPECT_EQ(FocusKeys::onOpenMenu(2, 2), FocusKeys::OnOpenMenu::toggle());
    EXPECT_EQ(FocusKeys::onOpenMenu(0, 2), FocusKeys::OnOpenMenu::switchTo(0));
}

}  // namespace
}  // namespace kestramond
