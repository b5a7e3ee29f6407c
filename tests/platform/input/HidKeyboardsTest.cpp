#include "Platform/input/HidKeyboards.h"

#include <gtest/gtest.h>

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimHid.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using sim::KeyMappingSet;

class HidKeyboardsTest : public testing::PlatformFixture {};

constexpr KeyMappingEntry kCapsToApplication{0x700000039, 0x700000065};
constexpr KeyMappingEntry kHomeToEnd{0x70000004A, 0x70000004D};

// This test verifies that a set replaces the whole mapping and is journaled, and that a refused
// set is journaled as refused and leaves the mapping as it was.
TEST_F(HidKeyboardsTest, SetsReplaceTheMappingUnlessRefused) {
    auto& keyboards = HidKeyboards::shared();
    EXPECT_TRUE(keyboards.userKeyMapping().empty());
    hid().presetMapping({kHomeToEnd});
    EXPECT_TRUE(journal().effects<KeyMappingSet>().empty());

    EXPECT_TRUE(keyboards.setUserKeyMapping({kHomeToEnd, kCapsToApplication}));
    EXPECT_EQ(keyboards.userKeyMapping(),
              (std::vector<KeyMappingEntry>{kHomeToEnd, kCapsToApplication}));

    hid().setRefuseSets(true);
    EXPECT_FALSE(keyboards.setUserKeyMapping({}));
    EXPECT_EQ(keyboards.userKeyMapping(),
              (std::vector<KeyMappingEntry>{kHomeToEnd, kCapsToApplication}));
    EXPECT_EQ(journal().effects<KeyMappingSet>(),
              (std::vector<KeyMappingSet>{{{kHomeToEnd, kCapsToApplication}, true}, {{}, false}}));
}

TEST_F(HidKeyboardsTest, WithoutABackendNothingCanBeRemapped) {
    HidKeyboards::install(nullptr);
    EXPECT_FALSE(HidKeyboards::shared().setUserKeyMapping({kCapsToApplication}));
    EXPECT_TRUE(HidKeyboards::shared().userKeyMapping().empty());
    hid().install();
    EXPECT_EQ(&HidKeyboards::shared(), &hid());
}

}  // namespace
}  // namespace platform
