#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/insights/ShortcutMapWindowController.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/ConfettiWindow.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/actions/ActionsJournal.h"

namespace kestramond {
namespace {

using platform::Event;
using platform::EventType;

class SystemActionRun : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Read once, when the configuration is first loaded.
        platform::Bundle::main().setDeveloperBuild(developerBuild_);
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line.substr(15)); });
        ConfigManager::shared().load();
        runUntilIdle();
        journal().clear();
        StandInCalls::clear();
        lines();
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    std::vector<std::pair<Event, bool>> posted() {
        std::vector<std::pair<Event, bool>> out;
        for (const auto& entry : journal().entries())
            if (auto* e = std::get_if<platform::sim::EventPosted>(&entry.effect))
                out.emplace_back(e->event, e->hid);
        return out;
    }
    std::vector<std::string> ran() { return testing::programsRan(journal()); }
    // The actions' own lines (the toast's panel logs its pin to every space).
    std::vector<std::string> lines() {
        runUntilIdle();
        auto out = lines_;
        std::erase_if(out, [](const std::string& l) { return l.starts_with("[SPACE]"); });
        lines_.clear();
        return out;
    }
    std::vector<std::string> toasts() {
        runUntilIdle();
        std::vector<std::string> out;
        for (const auto& info : FiredToast::shownInfos()) out.push_back(info.text);
        return out;
    }
    std::vector<std::string> lines_;
    bool developerBuild_ = false;
};

class SystemActionRunDeveloper : public SystemActionRun {
protected:
    SystemActionRunDeveloper() { developerBuild_ = true; }
};

TEST_F(SystemActionRun, MuteIsOneMediaKeyPressAtTheHidTap) {
    SystemAction::run("mute");
    auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first.type, EventType::systemDefined);
    EXPECT_EQ(events[0].first.subtype, 8);
    EXPECT_EQ(events[0].first.data1, 0x70A00);
    EXPECT_EQ(events[1].first.data1, 0x70B00);
    EXPECT_EQ(events[0].first.flags, 0xA00u);
    EXPECT_EQ(events[1].first.flags, 0xB00u);
    EXPECT_EQ(events[0].first.data2, -1);
    EXPECT_TRUE(events[0].second);
    EXPECT_EQ(events[0].first.sourceUserData, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"[SYSTEM] media key 7"}));
}

TEST_F(SystemActionRun, TheDialsVolumeKeyCarriesItsModifiers) {
    SystemAction::mediaKey(SystemAction::kSoundUp, platform::EventPost::Location::session,
                           0x20000 | 0x80000);
    auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first.flags, 0xA0A00u);
    EXPECT_EQ(events[0].first.data1, 0xA00);
    EXPECT_FALSE(events[0].second);
}

TEST_F(SystemActionRun, LockIsControlCommandQWithoutTheMarker) {
    SystemAction::run("lock");
    auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first.type, EventType::keyDown);
    EXPECT_EQ(events[1].first.type, EventType::keyUp);
    for (const auto& [event, hid] : events) {
        EXPECT_EQ(event.keyCode, 12);
        EXPECT_EQ(event.flags, 0x140000u);
        EXPECT_NE(event.sourceUserData, HotkeyManager::kOwnEventMarker);
        EXPECT_TRUE(hid);
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"[SYSTEM] lock screen"}));
}

TEST_F(SystemActionRunDeveloper, ADeveloperBuildCyclesTheBrightnessRoutes) {
    struct Step {
        const char* script;
        platform::EventType type;
        std::int64_t keyOrData1;
        std::uint64_t flags;
        bool hid;
    };
    using platform::EventType;
    const Step steps[] = {
        {"brightnessUp", EventType::systemDefined, 2 << 16 | 0xA00, 0xA00, true},
        {"brightnessUp", EventType::systemDefined, 2 << 16 | 0xA00, 0xA00, false},
        {"brightnessUp", EventType::keyDown, 122, 0x800000, true},
        {"brightnessUp", EventType::keyDown, 113, 0, true},
        {"brightnessDown", EventType::systemDefined, 3 << 16 | 0xA00, 0xA00, true},
        {"brightnessDown", EventType::systemDefined, 3 << 16 | 0xA00, 0xA00, false},
        {"brightnessDown", EventType::keyDown, 120, 0x800000, true},
        {"brightnessDown", EventType::keyDown, 107, 0, true},
    };
    for (const auto& step : steps) {
        journal().clear();
        SystemAction::run(step.script);
        auto events = posted();
        ASSERT_EQ(events.size(), 2u) << step.script;
        const auto& down = events[0].first;
        EXPECT_EQ(down.type, step.type);
        if (step.type == EventType::systemDefined) {
            EXPECT_EQ(down.data1, step.keyOrData1);
        } else {
            EXPECT_EQ(down.keyCode, step.keyOrData1);
            EXPECT_EQ(events[1].first.type, EventType::keyUp);
            EXPECT_EQ(events[1].first.keyCode, step.keyOrData1);
        }
        EXPECT_EQ(down.flags & 0xFFFFFF, step.flags);
        EXPECT_EQ(events[0].second, step.hid);
        EXPECT_EQ(events[1].second, step.hid);
    }
    EXPECT_EQ(
        lines(),
        (std::vector<std::string>{
            "[SYSTEM] media key 2", "[BRIGHTROUTE] step up took route 0 media key (HID tap)",
            "[SYSTEM] media key 2", "[BRIGHTROUTE] step up took route 1 media key (session tap)",
            "[BRIGHTROUTE] step up took route 2 F1/F2 with fn",
            "[BRIGHTROUTE] step up took route 3 F14/F15", "[SYSTEM] media key 3",
            "[BRIGHTROUTE] step down took route 0 media key (HID tap)", "[SYSTEM] media key 3",
            "[BRIGHTROUTE] step down took route 1 media key (session tap)",
            "[BRIGHTROUTE] step down took route 2 F1/F2 with fn",
            "[BRIGHTROUTE] step down took route 3 F14/F15"}));
}

TEST_F(SystemActionRun, AReleaseBuildStepsBrightnessByTheMediaKeyAlone) {
    for (int i = 0; i < 3; ++i) {
        journal().clear();
        SystemAction::run("brightnessUp");
        auto events = posted();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].first.type, platform::EventType::systemDefined);
        EXPECT_TRUE(events[0].second);
    }
    EXPECT_EQ(lines(), std::vector<std::string>(3, "[SYSTEM] media key 2"));
}

TEST_F(SystemActionRun, TheTableOfKeysAndTools) {
    struct Case {
        std::string script;
        std::int64_t data1;
    } keys[] = {{"playpause", 16 << 16 | 0xA00},        {"next", 17 << 16 | 0xA00},
                {"previous", 18 << 16 | 0xA00},         {"volumeUp", 0xA00},
                {"volumeDown", 1 << 16 | 0xA00},        {"brightnessUp", 2 << 16 | 0xA00},
                {"brightnessDown", 3 << 16 | 0xA00},    {"keyboardLightUp", 21 << 16 | 0xA00},
                {"keyboardLightDown", 22 << 16 | 0xA00}};
    for (const auto& c : keys) {
        journal().clear();
        SystemAction::run(c.script);
        auto events = posted();
        ASSERT_EQ(events.size(), 2u) << c.script;
        EXPECT_EQ(events[0].first.data1, c.data1) << c.script;
    }
    journal().clear();
    SystemAction::run("focus:Deep Work");
    SystemAction::run("missionControl");
    SystemAction::run("launchpad");
    EXPECT_EQ(ran(), (std::vector<std::string>{"/usr/bin/shortcuts run Deep Work",
                                               "/usr/bin/open -a Mission Control",
                                               "/usr/bin/open -a Launchpad"}));
    lines();
    SystemAction::run("focus:");
    SystemAction::run("focus");
    SystemAction::run("Mute");
    SystemAction::run("arrange");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Give the pill a name first",
                                                  "Give the pill a name first"}));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "[SYSTEM] unknown toggle 'Mute'",
                  "[SYSTEM] arrange reached SystemAction — the ring should have taken it"}));
}

TEST_F(SystemActionRun, InAppActions) {
    SystemAction::run("shortcutmap");
    SystemAction::run("confetti");
    // Both wait for the main queue.
    EXPECT_EQ(ShortcutMapWindowController::shared().window(), nullptr);
    EXPECT_EQ(ConfettiWindow::shared().generation(), 0);
    runUntilIdle();
    ASSERT_NE(ShortcutMapWindowController::shared().window(), nullptr);
    EXPECT_TRUE(ShortcutMapWindowController::shared().window()->isVisible());
    EXPECT_EQ(ConfettiWindow::shared().generation(), 1) << "one burst at the pointer";

    const bool start = ConfigManager::shared().config().focusModeOn;
    SystemAction::run("layerFocus");
    SystemAction::run("layerFocus");
    runUntilIdle();
    EXPECT_EQ(ConfigManager::shared().config().focusModeOn, start);
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], start ? "Focus mode off" : "Focus mode on");
    EXPECT_EQ(shown[1], start ? "Focus mode on" : "Focus mode off");

    SystemAction::run("padTapOpens:window");
    EXPECT_EQ(ConfigManager::shared().config().padClickTrigger, "window");
    EXPECT_EQ(toasts().back(), "Four-finger tap opens the Window Menu");
    lines();
    SystemAction::run("padTapOpens:nowhere");
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"[SYSTEM] chooser: unknown script 'padTapOpens:nowhere'"}));
}

}  // namespace
}  // namespace kestramond
