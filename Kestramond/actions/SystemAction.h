#pragma once

// System actions: the action a system pill's script names (media keys, locking the screen,
// brightness, Wi-Fi, dark mode, Focus shortcuts, Launchpad, Mission Control and a few in-app
// actions), and the system tools they run off the main thread (output and error read together).
// Tests may hang work on `onRun` (time spent inside the action, for instance).

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/UserNotice.h"
#include "KestramondCore/input/ModifierChooser.h"
#include "KestramondCore/input/ModifierTap.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "KestramondCore/model/SystemToggle.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/foundation/Process.h"
#include "Platform/foundation/Text.h"
#include "Platform/input/EventPost.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/windows/WindowServerPrivate.h"

namespace kestramond {

struct SystemAction {
    static constexpr const char* kNetworkSetup = "/usr/sbin/networksetup";
    static constexpr const char* kOsascript = "/usr/bin/osascript";
    static constexpr const char* kDarkModeScript =
        "tell application \"System Events\" to tell appearance preferences to set dark mode to "
        "not dark mode";
    static constexpr double kToastHold = 1.6;

    // Media key types.
    static constexpr std::int32_t kSoundUp = 0, kSoundDown = 1, kBrightnessUp = 2,
                                  kBrightnessDown = 3, kMute = 7, kPlay = 16, kNext = 17,
                                  kPrevious = 18, kIlluminationUp = 21, kIlluminationDown = 22;

    // Parses the script to a system toggle and performs it. Main thread.
    static void run(const std::string& script);
    // One press of a media key at that tap, with extra modifier flags; no own-event marker.
    static void mediaKey(std::int32_t type, platform::EventPost::Location tap,
                         std::uint64_t modifiers = 0);
    // Control-command-Q from the HID state.
    static void lockScreen();
    static void brightnessStep(bool up);
    static std::function<void(const std::string&)>& onRun() {
        static auto& hook = *new std::function<void(const std::string&)>;
        return hook;
    }
    // The in-app actions, which the program's windows answer: the shortcut map's window and a
    // confetti burst at the pointer. The app shell fills them in at start-up; before that they
    // do nothing.
    static inline void (*showShortcutMap)() = nullptr;
    static inline void (*confettiAtPointer)() = nullptr;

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
    static std::int64_t& brightRoute() {
        static std::int64_t& route = *[] {
            auto* made = new std::int64_t(0);
            platform::ResetHooks::add("SystemAction.brightRoute", [made] { *made = 0; });
            return made;
        }();
        return route;
    }
    static void keyPress(std::uint16_t keyCode, std::uint64_t flags);
    static void focusShortcut(const std::string& script);
    static void chooser(const std::string& script);
    static void toast(const std::string& text, double hold = kToastHold);
    static std::string msSince(double start);
    static std::string validUtf8(std::string text);
};

inline void SystemAction::toast(const std::string& text, double hold) {
    platform::MainQueue::async([text, hold] { UserNotice::info(text, hold, false); });
}

inline void SystemAction::run(const std::string& script) {
    if (onRun()) onRun()(script);
    auto toggle = SystemToggle::from(script);
    if (!toggle) {
        DebugLog::write([&] { return "[SYSTEM] unknown toggle '" + script + "'"; });
        return;
    }
    using T = SystemToggle;
    const auto hid = platform::EventPost::Location::hid;
    switch (static_cast<T::Case>(*toggle)) {
        case T::mute:
            return mediaKey(kMute, hid);
        case T::darkmode:
            return toggleDarkMode();
        case T::lock:
            return lockScreen();
        case T::playpause:
            return mediaKey(kPlay, hid);
        case T::wifi:
            return toggleWiFi();
        case T::focus:
            return focusShortcut(script);
        case T::shortcutmap:
            platform::MainQueue::async([] {
                if (showShortcutMap) showShortcutMap();
            });
            return;
        case T::arrange:
            DebugLog::write([] {
                return std::string(
                    "[SYSTEM] arrange reached SystemAction — the ring should have taken it");
            });
            return;
        case T::next:
            return mediaKey(kNext, hid);
        case T::previous:
            return mediaKey(kPrevious, hid);
        case T::volumeUp:
            return mediaKey(kSoundUp, hid);
        case T::volumeDown:
            return mediaKey(kSoundDown, hid);
        case T::brightnessUp:
            return brightnessStep(true);
        case T::brightnessDown:
            return brightnessStep(false);
        case T::keyboardLightUp:
            return mediaKey(kIlluminationUp, hid);
        case T::keyboardLightDown:
            return mediaKey(kIlluminationDown, hid);
        case T::launchpad: {
            std::error_code ec;
            bool apps = std::filesystem::exists("/System/Applications/Apps.app", ec);
            return runTool("/usr/bin/open", {"-a", apps ? "Apps" : "Launchpad"});
        }
        case T::missionControl:
            return runTool("/usr/bin/open", {"-a", "Mission Control"});
        case T::confetti:
            platform::MainQueue::async([] {
                if (confettiAtPointer) confettiAtPointer();
            });
            return;
        case T::layerFocus:
            platform::MainQueue::async([] {
                RadialConfig copy = ConfigManager::shared().config();
                copy.focusModeOn = !copy.focusModeOn;
                const bool on = copy.focusModeOn;
                ConfigManager::shared().save(copy);
                DebugLog::write(
                    [&] { return std::string("[FOCUS] quick switch → ") + (on ? "on" : "off"); });
                UserNotice::info(on ? "Focus mode on" : "Focus mode off", 1.4, false);
            });
            return;
        case T::modifierOpens:
            return chooser(script);
    }
}

inline void SystemAction::mediaKey(std::int32_t type, platform::EventPost::Location tap,
                                   std::uint64_t modifiers) {
    for (std::int64_t state : {0xA00, 0xB00}) {
        platform::Event event;
        event.type = platform::EventType::systemDefined;
        event.subtype = 8;
        event.flags = modifiers | static_cast<std::uint64_t>(state);
        event.data1 = (std::int64_t{type} << 16) | state;
        event.data2 = -1;
        platform::EventPost::post(event, tap);
    }
    DebugLog::write([&] { return "[SYSTEM] media key " + std::to_string(type); });
}

inline void SystemAction::keyPress(std::uint16_t keyCode, std::uint64_t flags) {
    for (bool down : {true, false}) {
        auto event = platform::EventPost::keyboardEvent(keyCode, down);
        if (!event) continue;
        event->flags = flags;
        platform::EventPost::post(*event, platform::EventPost::Location::hid);
    }
}

inline void SystemAction::lockScreen() {
    keyPress(12, 0x140000);
    DebugLog::write([] { return std::string("[SYSTEM] lock screen"); });
}

inline void SystemAction::brightnessStep(bool up) {
    const std::int32_t key = up ? kBrightnessUp : kBrightnessDown;
    if (!AppPaths::isDevBuild()) {
        mediaKey(key, platform::EventPost::Location::hid);
        return;
    }
    static constexpr const char* names[] = {"media key (HID tap)", "media key (session tap)",
                                            "F1/F2 with fn", "F14/F15"};
    const int route = static_cast<int>(brightRoute() % 4);
    ++brightRoute();
    if (route == 0) mediaKey(key, platform::EventPost::Location::hid);
    if (route == 1) mediaKey(key, platform::EventPost::Location::session);
    if (route == 2) keyPress(up ? 122 : 120, 0x800000);
    if (route == 3) keyPress(up ? 113 : 107, 0);
    DebugLog::write([&] {
        return std::string("[BRIGHTROUTE] step ") + (up ? "up" : "down") + " took route " +
               std::to_string(route) + " " + names[route];
    });
}

inline void SystemAction::focusShortcut(const std::string& script) {
    std::string name = script.starts_with("focus:") ? script.substr(6) : std::string();
    if (name.empty()) {
        toast("Give the pill a name first");
        return;
    }
    runTool("/usr/bin/shortcuts", {"run", name});
}

inline void SystemAction::chooser(const std::string& script) {
    auto parsed = ModifierChooser::parse(script);
    if (!parsed) {
        DebugLog::write([&] { return "[SYSTEM] chooser: unknown script '" + script + "'"; });
        return;
    }
    RadialConfig copy = ConfigManager::shared().config();
    std::string display;
    if (parsed->target.kind == ModifierChooser::Target::Kind::modifier) {
        copy.modifierMenus[parsed->target.key] = parsed->lane;
        display = ModifierTrigger::label(parsed->target.key);
    } else {
        copy.padClickTrigger = parsed->lane;
        display = std::string(ModifierChooser::padTapName);
        display[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(display[0])));
    }
    ConfigManager::shared().save(copy);
    DebugLog::write(
        [&] { return "[CTRLKEY] chooser → " + parsed->target.logName() + " " + parsed->lane; });
    toast(display + " opens the " + std::string(ModifierTap::menuName(parsed->lane)));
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
    if (!server.hasDarkThemeSetter()) {
        toggleDarkModeViaSystemEvents(start);
        return;
    }
    // Without the getter, this application's appearance tells, as it follows the system's.
    const bool toDark =
        !server.darkTheme().value_or(platform::SystemInfo::shared().appearanceIsDark());
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [toDark, start] {
        // A desktop that refuses the switch (no such setting) is no switch to log as made.
        const bool switched = platform::WindowServerPrivate::shared().setDarkTheme(toDark);
        DebugLog::write([&] {
            return std::string("[SYSTEM] dark mode → ") + (toDark ? "dark" : "light") +
                   " via SkyLight " + msSince(start) + "ms" + (switched ? "" : " refused");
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
