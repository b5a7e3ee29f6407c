// The motion speed factor and the developer chip that overrides it.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/AnimSpeedChip.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

// The slow setting is stored in the configuration, while the override is a plain static value.
// Tests change both and read the result from AnimSpeed::factor().
class AnimSpeedTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Comes after the platform's own set-up and before any test body, so that setSlow has a
        // loaded configuration to copy.
        ConfigManager::shared().load();
    }
    // Saves an edited copy of the current configuration, so the other settings stay as they are.
    static void setSlow(bool slow) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.slowAnimations = slow;
        ConfigManager::shared().save(std::move(copy));
    }
    // The chip's buttons are tagged with the labels they show, such as "¼". The host is
    // dereferenced unchecked, so the chip must have been shown before.
    static void press(const std::string& tag) {
        platform::testing::Probe probe(*AnimSpeedChip::shared().host());
        probe.find(platform::testing::tag(tag)).press();
    }
};

TEST_F(AnimSpeedTest, TheOverrideWinsOverSlowAnimations) {
    // The override replaces the slow factor and is not multiplied with it: 0.25 with slow motion
    // on gives 0.25, not 0.03. An override of 1 differs from none, since it brings full speed back
    // even when slow motion is on.
    struct Case {
        std::optional<double> override;
        bool slow;
        double factor;
    } cases[] = {{std::nullopt, false, 1}, {std::nullopt, true, 0.12}, {0.25, true, 0.25},
                 {1, true, 1},             {0.0625, false, 0.0625}};
    for (const Case& c : cases) {
        // Each row sets both inputs, so no row depends on the one before it.
        setSlow(c.slow);
        AnimSpeed::override = c.override;
        EXPECT_EQ(AnimSpeed::factor(), c.factor) << c.slow;
    }
}

TEST_F(AnimSpeedTest, TheChipSetsAndClearsTheSpeedAndRemembersItsClose) {
    platform::ResetHooks::runAll();  // the build kind is read once per process
    platform::Bundle::main().setDeveloperBuild(true);
    // Capturing starts before the chip is shown, or the first line of the list checked at the end
    // would be lost.
    testing::LogCapture log;
    AnimSpeedChip& chip = AnimSpeedChip::shared();
    chip.showIfDev();
    ASSERT_TRUE(chip.panel());
    EXPECT_TRUE(chip.panel()->isVisible());
    EXPECT_EQ(chip.panel()->level(), AnimSpeedChip::kLevel);
    // A panel that cannot become key leaves the keyboard with the window that has it when a speed
    // is pressed.
    EXPECT_FALSE(chip.panel()->canBecomeKey());
    const platform::Rect visible = platform::Screen::screens().front().visibleFrame;
    EXPECT_EQ(chip.panel()->frame().origin, (platform::Point{visible.minX() + 20, visible.minY() + 20}));
    EXPECT_EQ(chip.panel()->frame().size, AnimSpeedChip::kSize);
    // Showing the chip already sets an override of 1, so from here on the slow setting has no
    // effect until the chip is closed.
    EXPECT_EQ(AnimSpeed::override, 1.0);
    platform::testing::snapshotPng(*chip.host(), "speed-chip-1x", 2, "frametiming");

    press("\u00BC");
    EXPECT_EQ(AnimSpeed::factor(), 0.25);
    press("1\u204416");
    EXPECT_EQ(AnimSpeed::override, 0.0625);
    platform::testing::snapshotPng(*chip.host(), "speed-chip-sixteenth", 2, "frametiming");

    // The user drags it; the close button hides it for this launch and the next.
    chip.panel()->setFrameOrigin({300, 200});
    press("close");
    // Closing clears the override instead of setting it to 1, which hands the speed back to the
    // slow setting. It also stores the switch as off, so the next showIfDev does nothing.
    EXPECT_FALSE(AnimSpeed::override);
    EXPECT_FALSE(chip.panel()->isVisible());
    EXPECT_EQ(platform::UserDefaults::standard().boolean(AnimSpeedChip::kEnabledKey), false);
    chip.showIfDev();
    EXPECT_FALSE(chip.panel()->isVisible());

    // Switched back on: the same panel, where it was left, at 1×.
    platform::UserDefaults::standard().set(AnimSpeedChip::kEnabledKey, true);
    chip.showIfDev();
    EXPECT_TRUE(chip.panel()->isVisible());
    EXPECT_EQ(chip.panel()->frame().origin, (platform::Point{300, 200}));
    EXPECT_EQ(AnimSpeed::override, 1.0);
    // Lets queued log lines arrive before the list is compared. The list is exact, so it also
    // proves that the showIfDev refused after the close logged nothing.
    runUntilIdle();
    EXPECT_EQ(log.startingWith("[ANIMSPEED]"),
              (std::vector<std::string>{"[ANIMSPEED] chip up \u2014 1\u00D7", "[ANIMSPEED] \u00BC",
                                        "[ANIMSPEED] 1\u204416",
                                        "[ANIMSPEED] chip closed \u2014 motion back to normal",
                                        "[ANIMSPEED] chip up \u2014 1\u00D7"}));
}

// The switch is stored as the opposite of the build kind: first an ordinary build switched on,
// then a developer build switched off. Either condition alone must keep the panel from being made
// and the override from being set.
TEST_F(AnimSpeedTest, OutsideADeveloperBuildOrSwitchedOffThereIsNoChip) {
    for (bool dev : {false, true}) {
        platform::ResetHooks::runAll();  // the build kind is read once per process
        platform::Bundle::main().setDeveloperBuild(dev);
        platform::UserDefaults::standard().set(AnimSpeedChip::kEnabledKey, !dev);
        AnimSpeedChip::shared().showIfDev();
        EXPECT_FALSE(AnimSpeedChip::shared().panel()) << dev;
        EXPECT_FALSE(AnimSpeed::override) << dev;
    }
    // A value that is not a Boolean reads as on.
    platform::UserDefaults::standard().set(AnimSpeedChip::kEnabledKey, std::string("no"));
    EXPECT_TRUE(AnimSpeedChip::enabled());
}

}  // namespace
}  // namespace kestramond
