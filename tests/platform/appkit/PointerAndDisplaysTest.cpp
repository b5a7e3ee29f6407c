#include "Platform/appkit/Screen.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/input/Pointer.h"
#include "Platform/input/SecureInput.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using PointerAndDisplaysTest = testing::PlatformFixture;

// This test verifies the display numbers and which display holds a point of display space (y
// down from the primary display's top).
TEST_F(PointerAndDisplaysTest, DisplaysAreFoundByPointsOfDisplaySpace) {
    auto second = sim::Desktop::screen({1512, -200}, {1920, 1080}, 1);
    second.displayID = 69732928;
    desktop().addScreen(second);
    struct Case {
        const char* name;
        Point at;
        std::optional<std::uint32_t> display;
    } cases[] = {
        {"primary, top left corner", {0, 0}, 1},
        {"primary, middle", {756, 491}, 1},
        {"primary, bottom edge is outside", {10, 982}, std::nullopt},
        {"second, below the primary's bottom", {1600, 1100}, 69732928},
        {"second, its top", {1600, 982 - 880}, 69732928},
        {"above the second", {1600, 50}, std::nullopt},
        {"left of everything", {-1, 10}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Screen::displayContaining(c.at), c.display) << c.name;
    EXPECT_EQ(Screen::screens()[0].displayID, 1u);
}

TEST_F(PointerAndDisplaysTest, AFreshEventReadsThePointerUnlessNoneCanBeMade) {
    desktop().setPointer({200, 900});
    EXPECT_EQ(Pointer::shared().eventLocation(), Point(200, 82));
    desktop().eventCreationFails = true;
    EXPECT_EQ(Pointer::shared().eventLocation(), std::nullopt);
}

TEST_F(PointerAndDisplaysTest, OnlyAnUntrustedProcessIsPrompted) {
    auto& info = SystemInfo::shared();
    EXPECT_TRUE(info.isProcessTrustedWithPrompt(true));
    desktop().accessibilityTrusted = false;
    EXPECT_FALSE(info.isProcessTrustedWithPrompt(false));
    EXPECT_TRUE(journal().effects<sim::AccessibilityPromptShown>().empty());
    EXPECT_FALSE(info.isProcessTrustedWithPrompt(true));
    EXPECT_EQ(journal().effects<sim::AccessibilityPromptShown>().size(), 1u);
}

TEST_F(PointerAndDisplaysTest, SecureInputFollowsTheDesktop) {
    EXPECT_FALSE(SecureInput::isEnabled());
    desktop().secureInputEnabled = true;
    EXPECT_TRUE(SecureInput::isEnabled());
}

TEST_F(PointerAndDisplaysTest, DisplayOptionChangesAreAnnounced) {
    int notices = 0;
    Workspace::shared().notificationCenter().addObserver(
        kWorkspaceAccessibilityDisplayOptionsDidChangeNotification, [&](const Notification&) {
            ++notices;
            EXPECT_TRUE(Workspace::shared().reduceMotion());
            EXPECT_FALSE(Workspace::shared().reduceTransparency());
        });
    desktop().setAccessibilityDisplayOptions(true, false);
    EXPECT_EQ(notices, 1);
}

}  // namespace
}  // namespace platform
