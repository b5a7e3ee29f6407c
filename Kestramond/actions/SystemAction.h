#pragma once

// System actions. The system tools (run off the main thread, output and error read together),
// Wi-Fi through networksetup and dark mode through the window server's theme calls, with System
// Events as the fallback, are real. `run` is still a stand-in until the action table is built:
// nothing changes on the desktop and each run is recorded in `StandInCalls` ("SystemAction.run
// mute"); tests may hang work on `onRun` (time spent inside the action, for instance).

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Platform/foundation/Process.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/windows/WindowServerPrivate.h"

namespace kestramond {

struct SystemAction {
    static constexpr const char* kNetworkSetup = "/usr/sbin/networksetup";
    static constexpr const char* kOsascript = "/usr/bin/osascript";
    static constexpr const char* kDarkModeScript =
        "tell application \"System Events\" to tell appearance preferences to set dark mode to "
        "not dark mode";
    static constexpr double kToastHold = 1.6;

    // Parses the script to a system toggle and performs it.
    static void run(const std::string& script) {
        StandInCalls::record("SystemAction.run " + script);
        if (onRun()) onRun()(script);
    }
    static std::function<void(const std::string&)>& onRun() {
        static auto& hook = *new std::function<void(const std::string&)>;
        return hook;
    }

    // What the tool wrote to its output and error, or empty when it could not run. Blocks:
    // background queues only.
    static std::string toolOutput(const std::string& path, const std::vector<std::string>& args);
    // Runs the tool on a user-initiated global queue and drops its output.
    static void runTool(const std::string& path, const std::vector<std::string>& args);
    // The device of the hardware port named exactly "Wi-Fi" ("en0"). Blocks.
    static std::optional<std::string> wifiDevice();
    // Switches Wi-Fi to the other state off the main thread and tells the user.
    static void toggleWiFi();
    // Switches the system appearance (main thread; the switch runs off it).
    static void toggleDarkMode();
    // The System Events route of the switch; `start` is the toggle's start (monotonic seconds).
    static void toggleDarkModeViaSystemEvents(double start);

private:
    static void toast(const std::string& text);
    static std::string msSince(double start);
    static std::string validUtf8(std::string text);
};

inline void SystemAction::toast(const std::string& text) {
    platform::MainQueue::async([text] { FiredToast::showInfo(text, kToastHold, false); });
}

inline std::string SystemAction::msSince(double start) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", (platform::Clock::shared().uptime() - start) * 1000);
    return text;
}

inline std::string SystemAction::validUtf8(std::string text) {
    return platform::text::isValidUtf8(text) ? text : std::string();
}

inline std::string SystemAction::toolOutput(const std::string& path,
                                            const std::vector<std::string>& args) {
    auto result = platform::Process::shared().run({path, args});
    if (!result.launched()) {
        DebugLog::write([&] { return "[SYSTEM] " + path + " failed: " + result.launchError; });
        return {};
    }
    return validUtf8(result.standardOutput + result.standardError);
}

inline void SystemAction::runTool(const std::string& path, const std::vector<std::string>& args) {
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated,
                                 [path, args] { (void)toolOutput(path, args); });
}

inline std::optional<std::string> SystemAction::wifiDevice() {
    auto output = toolOutput(kNetworkSetup, {"-listallhardwareports"});
    std::string port;
    std::size_t start = 0;
    while (start <= output.size()) {
        auto end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (line.starts_with("Hardware Port: ")) {
            port = line.substr(15);
        } else if (line.starts_with("Device: ") && port == "Wi-Fi") {
            return line.substr(8);
        }
    }
    return std::nullopt;
}

inline void SystemAction::toggleWiFi() {
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [] {
        auto device = wifiDevice();
        if (!device) {
            toast("No Wi-Fi interface found");
            return;
        }
        auto power = toolOutput(kNetworkSetup, {"-getairportpower", *device});
        const bool wasOn = power.find("On") != std::string::npos;
        const bool wasOff = power.find("Off") != std::string::npos;
        // An answer that is neither state, or a failed set, is no success to report.
        if (wasOn == wasOff) {
            DebugLog::write(
                [&] { return "[SYSTEM] wifi " + *device + " power unreadable: '" + power + "'"; });
            toast("Wi-Fi could not be changed");
            return;
        }
        const std::string state = wasOn ? "off" : "on";
        auto set =
            platform::Process::shared().run({kNetworkSetup, {"-setairportpower", *device, state}});
        auto said = set.standardOutput + set.standardError;
        if (!set.launched() || set.exitStatus != 0 || said.find("Error") != std::string::npos) {
            DebugLog::write([&] {
                return "[SYSTEM] wifi " + *device + " → " + state +
                       " failed: " + (set.launched() ? said : set.launchError);
            });
            toast("Wi-Fi could not be changed");
            return;
        }
        DebugLog::write([&] { return "[SYSTEM] wifi " + *device + " → " + state; });
        toast(wasOn ? "Wi-Fi off" : "Wi-Fi on");
    });
}

inline void SystemAction::toggleDarkMode() {
    const double start = platform::Clock::shared().uptime();
    auto& server = platform::WindowServerPrivate::shared();
    auto dark = server.darkTheme();
    if (!dark) {
        toggleDarkModeViaSystemEvents(start);
        return;
    }
    const bool toDark = !*dark;
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [toDark, start] {
        platform::WindowServerPrivate::shared().setDarkTheme(toDark);
        DebugLog::write([&] {
            return std::string("[SYSTEM] dark mode → ") + (toDark ? "dark" : "light") +
                   " via SkyLight " + msSince(start) + "ms";
        });
    });
}

inline void SystemAction::toggleDarkModeViaSystemEvents(double start) {
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [start] {
        auto result = platform::Process::shared().run({kOsascript, {"-e", kDarkModeScript}});
        if (!result.launched()) {
            DebugLog::write([&] { return "[SYSTEM] dark mode error: " + result.launchError; });
            return;
        }
        auto error = validUtf8(result.standardError);
        DebugLog::write([&] {
            return "[SYSTEM] dark mode via System Events " + msSince(start) + "ms" +
                   (error.empty() ? std::string() : " error: " + error);
        });
    });
}

}  // namespace kestramond
