// The window and pointer services the ring's panel leans on: key without activation, giving up
// the front, the appearance, warps without a move event, and the suppression setter's switch.

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/input/Pointer.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

class KeyPanel : public Panel {
public:
    using Panel::Panel;
    bool allows = true;
    bool canBecomeKey() const override { return allows; }
};

using RingPanelPlatformTest = testing::PlatformFixture;

// This test verifies that a panel becomes key without the application coming forward, refuses
// while it may not, and that deactivating leaves no key window and is journaled.
TEST_F(RingPanelPlatformTest, KeyWithoutActivationAndDeactivate) {
    KeyPanel panel({0, 0, 100, 100}, StyleMask::nonactivatingPanel, BackingStore::buffered, false);
    panel.allows = false;
    panel.orderFrontRegardless();
    panel.makeKeyWindow();
    EXPECT_FALSE(panel.isKeyWindow());
    panel.allows = true;
    panel.makeKeyWindow();
    EXPECT_TRUE(panel.isKeyWindow());
    EXPECT_TRUE(journal().effects<sim::OwnAppActivated>().empty());
    Application::shared().deactivate();
    EXPECT_FALSE(panel.isKeyWindow());
    EXPECT_EQ(journal().effects<sim::OwnAppDeactivated>().size(), 1u);
    EXPECT_FALSE(panel.appearance());
    panel.setAppearance(drawing::Appearance::darkAqua());
    ASSERT_TRUE(panel.appearance());
    EXPECT_EQ(panel.appearance()->name(), "NSAppearanceNameDarkAqua");
}

// This test verifies a warp: the pointer moves, the warp is journaled, no move event reaches
// anyone; and the suppression setter answers until the system lacks it.
TEST_F(RingPanelPlatformTest, WarpMovesThePointerWithoutAnEvent) {
    Pointer::shared().warp({100, 200});
    EXPECT_EQ(journal().effects<sim::PointerWarped>(),
              (std::vector<sim::PointerWarped>{{Point{100, 200}}}));
    EXPECT_EQ(Pointer::shared().eventLocation(), (std::optional<Point>(Point{100, 200})));
    EXPECT_TRUE(journal().effects<sim::InputDelivered>().empty());
    EXPECT_EQ(Pointer::shared().setLocalEventsSuppressionInterval(0), std::optional<int>(0));
    desktop().localSuppressionMissing = true;
    EXPECT_FALSE(Pointer::shared().setLocalEventsSuppressionInterval(0));
}

}  // namespace
}  // namespace platform
