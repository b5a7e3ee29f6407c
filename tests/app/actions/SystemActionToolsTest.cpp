#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/sim/SimWindowServer.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/actions/ActionsJournal.h"

namespace kestramond {
namespace {

class SystemActionTools : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line.substr(15)); });
        journal().clear();
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    // The actions' own lines (the toast's panel logs its pin to every space).
    std::vector<std::string> lines() {
        runUntilIdle();
        auto out = lines_;
        std::erase_if(out, [](const std::string& l) { return l.starts_with("[SPACE]"); });
        return out;
    }
    std::vector<std::string> toasts() {
        runUntilIdle();
        std::vector<std::string> out;
        for (const auto& info : FiredToast::shownInfos()) {
            char hold[16];
            std::snprintf(hold, sizeof hold, "%g", info.hold);
            out.push_back(info.text + " " + hold);
        }
        return out;
    }
    std::vector<std::string> ran() { return testing::programsRan(journal()); }
    std::vector<std::string> lines_;
};

TEST_F(SystemActionTools, TheWiFiDeviceIsThePortNamedExactlyWiFi) {
    EXPECT_EQ(SystemAction::wifiDevice(), "en0");
    desktop().hardwarePorts = {{"Wi-Fi 2", "en3"}, {"Thunderbolt", "en5"}};
    EXPECT_EQ(SystemAction::wifiDevice(), std::nullopt);
    desktop().hardwarePorts = {{"Ethernet", "en1"}, {"Wi-Fi", "en7"}};
    EXPECT_EQ(SystemAction::wifiDevice(), "en7");
}

TEST_F(SystemActionTools, WiFiTogglesBothWays) {
    SystemAction::toggleWiFi();
    EXPECT_FALSE(desktop().wifiPower);
    SystemAction::toggleWiFi();
    EXPECT_TRUE(desktop().wifiPower);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Wi-Fi off 1.6", "Wi-Fi on 1.6"}));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"[SYSTEM] wifi en0 → off", "[SYSTEM] wifi en0 → on"}));
    EXPECT_EQ(ran()[1], "/usr/sbin/networksetup -getairportpower en0");
    EXPECT_EQ(ran()[2], "/usr/sbin/networksetup -setairportpower en0 off");
}

TEST_F(SystemActionTools, NoWiFiPortOnlyTellsTheUser) {
    desktop().hardwarePorts = {{"Ethernet", "en1"}};
    SystemAction::toggleWiFi();
    EXPECT_EQ(ran(), (std::vector<std::string>{"/usr/sbin/networksetup -listallhardwareports"}));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"No Wi-Fi interface found 1.6"}));
}

TEST_F(SystemActionTools, AnUnreadablePowerOrAFailedSetIsNoSuccess) {
    desktop().wifiPowerAnswer = "** Error: en0 is not a Wi-Fi interface.\n";
    SystemAction::toggleWiFi();
    EXPECT_EQ(ran().size(), 2u);  // nothing is set
    desktop().wifiPowerAnswer.reset();
    desktop().wifiSetFails = true;
    SystemAction::toggleWiFi();
    EXPECT_TRUE(desktop().wifiPower);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Wi-Fi could not be changed 1.6",
                                                  "Wi-Fi could not be changed 1.6"}));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "[SYSTEM] wifi en0 power unreadable: '** Error: en0 is not a Wi-Fi interface.\n'",
                  "[SYSTEM] wifi en0 → off failed: Error: -3900  The operation couldn't be "
                  "completed.\n"}));

    processes().failStart("/nowhere", "unused");
    platform::ProcessResult error;
    error.exitStatus = 4;
    error.standardOutput = "out ";
    error.standardError = "err";
    processes().setResult("/usr/bin/true", error);
    EXPECT_EQ(SystemAction::toolOutput("/usr/bin/true", {}), "out err");
}

TEST_F(SystemActionTools, DarkModeGoesThroughTheThemeCalls) {
    // With the setter alone (no getter), the application's appearance, which follows the
    // system's, says whether dark is on; the switch still goes through the window server.
    for (bool getter : {true, false}) {
        windowServer().setMissing(platform::sim::SimWindowServer::Entry::themeGetter, !getter);
        SystemAction::toggleDarkMode();
        EXPECT_TRUE(desktop().darkMode) << getter;
        SystemAction::toggleDarkMode();
        EXPECT_FALSE(desktop().darkMode) << getter;
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"[SYSTEM] dark mode → dark via SkyLight 0ms",
                                                 "[SYSTEM] dark mode → light via SkyLight 0ms",
                                                 "[SYSTEM] dark mode → dark via SkyLight 0ms",
                                                 "[SYSTEM] dark mode → light via SkyLight 0ms"}));
    EXPECT_TRUE(ran().empty());
}

TEST_F(SystemActionTools, AThemeSwitchTheDesktopRefusesIsNotLoggedAsMade) {
    windowServer().setMissing(platform::sim::SimWindowServer::Entry::themeWrite, true);
    SystemAction::toggleDarkMode();
    EXPECT_FALSE(desktop().darkMode);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"[SYSTEM] dark mode → dark via SkyLight 0ms refused"}));
    EXPECT_TRUE(ran().empty());
}

TEST_F(SystemActionTools, WithoutThemeCallsSystemEventsSwitches) {
    windowServer().setMissing(platform::sim::SimWindowServer::Entry::theme, true);
    SystemAction::toggleDarkMode();
    EXPECT_TRUE(desktop().darkMode);
    EXPECT_EQ(ran(), (std::vector<std::string>{
                         "/usr/bin/osascript -e tell application \"System Events\" to tell "
                         "appearance preferences to set dark mode to not dark mode"}));
    platform::ProcessResult denied;
    denied.exitStatus = 1;
    denied.standardError = "execution error: Not authorised (-1743)";
    processes().setResult("/usr/bin/osascript", denied);
    SystemAction::toggleDarkMode();
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[SYSTEM] dark mode via System Events 0ms",
                           "[SYSTEM] dark mode via System Events 0ms error: execution error: Not "
                           "authorised (-1743)"}));
}

}  // namespace
}  // namespace kestramond
