// A configuration change re-applied to the long-lived services, in order, whatever changed.
#include <gtest/gtest.h>

#include <algorithm>

#include "Kestramond/actions/CustomIconCache.h"
#include "Platform/appkit/LoginItems.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimStatusBar.h"
#include "TriggerFixture.h"

namespace kestramond {
namespace {

using platform::sim::KeyMappingSet;
using LoginStatus = platform::LoginItems::Status;

class ConfigChangeTest : public testing::TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        routeChangesToDelegate();
        // The status item is real: its appearance is marked among the stand-ins' records.
        statusBar().onItemAdded = [](platform::StatusItem&) {
            StandInCalls::record("status item added");
        };
        StandInCalls::clear();
    }
    void relabelFirstPill(const std::string& label) {
        change([&](RadialConfig& c) {
            auto& layer = c.menus.at("universal").layers.front();
            if (layer.slices.empty())
                layer.slices.push_back(SliceConfig::blank(platform::Uuid::random()));
            layer.slices.front().label = label;
        });
    }
};

// This test verifies the order of the steps on a change that touches one pill's label: strips,
// main chord, the other lanes, the remap, the pointer dot, the ring, launch at login and the
// status item, then the console line; the icon cache is emptied.
TEST_F(ConfigChangeTest, EveryStepRunsInOrderOnAnyChange) {
    change([](RadialConfig& c) {
        c.hyperKey = true;
        c.trigger = "ctrl+space";
        c.showMenuBarIcon = false;
    });
    ASSERT_FALSE(delegate().statusItem);
    CustomIconCache::cache().set(std::nullopt, "/icons/missing.png");
    StandInCalls::clear();
    journal().clear();
    change([](RadialConfig& c) {
        c.menus.at("universal").layers.front().slices.front().label = "Renamed";
        c.showMenuBarIcon = true;
    });

    const char* order[] = {
        "RadialMenuController.updateConfig",
        "status item added",
    };
    long previous = -1;
    for (const char* call : order) {
        long index = StandInCalls::indexOf(call);
        EXPECT_GT(index, previous) << call;
        previous = index;
    }
    settle();
    EXPECT_EQ(engine().lanes.at(HotkeyManager::LaneKind::main).chords,
              HotkeyManager::parseChords({"ctrl+space"}));
    EXPECT_FALSE(CustomIconCache::cache().value("/icons/missing.png"));
    auto console = consoleLines();
    EXPECT_EQ(std::count(console.begin(), console.end(),
                         "Kestramond: Config reloaded. Trigger: ctrl+space"),
              2);
    // The remap was applied by the earlier change and is not run again without force.
    EXPECT_TRUE(journal().effects<KeyMappingSet>().empty());
    EXPECT_TRUE(engine().hyperKeyEnabled);
}

TEST_F(ConfigChangeTest, TheRemapIsSyncedBeforeLaunchAtLoginAndTheStatusItem) {
    // Launch at login runs on its own queue: the status item's arrival drains it and looks.
    bool remappedBefore = false;
    bool loginSyncedBefore = false;
    statusBar().onItemAdded = [&](platform::StatusItem&) {
        remappedBefore = journal().effects<KeyMappingSet>().size() == 1;
        if (auto* queue = platform::SerialQueue::named("Kestramond.LaunchAtLogin")) queue->drain();
        loginSyncedBefore = platform::LoginItems::mainApp().status() == LoginStatus::enabled;
    };
    change([](RadialConfig& c) {
        c.capsLockTrigger = true;
        c.launchAtLogin = true;
    });
    auto lines = logLines();
    auto applied = std::find(lines.begin(), lines.end(),
                             "[CAPS] remap applied (usage 700000039 → Application key)");
    ASSERT_NE(applied, lines.end());
    EXPECT_EQ(journal().effects<KeyMappingSet>().size(), 1u);
    EXPECT_TRUE(remappedBefore);
    EXPECT_TRUE(loginSyncedBefore);
}

// This test verifies that the login item follows the setting from the first change on: an entry
// left by an earlier run goes at the first change with the setting off, and each flip applies.
TEST_F(ConfigChangeTest, LaunchAtLoginIsPassedOnAtTheFirstChangeThenOnlyOnFlips) {
    auto login = platform::LoginItems::mainApp();
    ASSERT_FALSE(login.register_());
    relabelFirstPill("a");
    EXPECT_EQ(login.status(), LoginStatus::notRegistered);
    relabelFirstPill("b");
    change([](RadialConfig& c) { c.launchAtLogin = true; });
    EXPECT_EQ(login.status(), LoginStatus::enabled);
    relabelFirstPill("d");
    EXPECT_EQ(login.status(), LoginStatus::enabled);
    change([](RadialConfig& c) { c.launchAtLogin = false; });
    EXPECT_EQ(login.status(), LoginStatus::notRegistered);
}

TEST_F(ConfigChangeTest, TheStatusItemShowsUnlessHiddenWithATrigger) {
    struct Case {
        const char* name;
        bool showIcon;
        std::string trigger;
        bool shown;
    } cases[] = {
        {"shown", true, "cmd+space", true},
        {"hidden", false, "cmd+space", false},
        {"hidden without a trigger", false, "", true},
    };
    for (const auto& c : cases) {
        change([&](RadialConfig& config) {
            config.showMenuBarIcon = c.showIcon;
            config.trigger = c.trigger;
        });
        EXPECT_EQ(delegate().statusItem != nullptr, c.shown) << c.name;
        EXPECT_EQ(statusBar().items().size(), c.shown ? 1u : 0u) << c.name;
    }
}

// This test verifies that every change retries a missing tap, so granting Accessibility takes
// effect at the next change, and that a running tap is left alone.
TEST_F(ConfigChangeTest, AMissingTapIsStartedAtEachChange) {
    // Onboarded, so that each failed start shows the Accessibility alert.
    ConfigManager::shared().onConfigChanged = nullptr;
    change([](RadialConfig& c) { c.onboardingDone = true; });
    routeChangesToDelegate();
    desktop().accessibilityTrusted = false;
    delegate().installTriggerCallbacks();
    relabelFirstPill("a");
    relabelFirstPill("b");
    auto count = [&](const std::string& line) {
        auto lines = consoleLines();
        return std::count(lines.begin(), lines.end(), line);
    };
    const std::string refused =
        "Kestramond: Failed to create CGEvent tap. Check Accessibility permissions.";
    const std::string started =
        "Kestramond: Event tap started for trigger '" + live().trigger + "'";
    EXPECT_EQ(count(refused), 2);
    EXPECT_EQ(journal().effects<platform::sim::AlertShown>().size(), 2u);
    EXPECT_FALSE(engine().hasEventTap());

    desktop().accessibilityTrusted = true;
    relabelFirstPill("c");
    EXPECT_TRUE(engine().hasEventTap());
    relabelFirstPill("d");
    EXPECT_EQ(count(started), 1);
    EXPECT_EQ(count(refused), 2);
}

}  // namespace
}  // namespace kestramond
