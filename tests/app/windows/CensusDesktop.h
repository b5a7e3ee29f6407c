#pragma once

// Window petals as the window picker builds them, for the tests of the ring around it: the app
// runs with windows of the given titles (front to back, seen by the window server and by
// Accessibility), joins the window session, and its census answers.

#include <sys/types.h>

#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/session/WindowPicker.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

// The app's pid, launched when it does not run.
inline pid_t censusDesktopApp(platform::sim::Desktop& desktop, const std::string& bundleId) {
    for (const auto& app : desktop.runningApps())
        if (app.bundleIdentifier == bundleId) return app.pid;
    return desktop.launch({0, bundleId, bundleId.substr(bundleId.rfind('.') + 1), "", ""}).pid;
}

// The windows' numbers, in the order of `titles`.
inline std::vector<int> censusWindows(platform::sim::Desktop& desktop, platform::sim::SimAx& ax,
                                      const std::string& bundleId,
                                      const std::vector<std::string>& titles) {
    const pid_t pid = censusDesktopApp(desktop, bundleId);
    std::vector<int> numbers(titles.size());
    for (std::size_t i = titles.size(); i-- > 0;) {
        ax.addWindow(pid, titles[i], {100.0 + 20 * static_cast<double>(i), 120, 640, 400});
        numbers[i] = desktop.foreignWindows.front().number;
    }
    return numbers;
}

// The petals of `pill` (a launch pill of the app) once its census answered those windows.
inline std::vector<SliceConfig> censusPetals(platform::sim::Desktop& desktop,
                                             platform::sim::SimAx& ax, const SliceConfig& pill,
                                             const std::vector<std::string>& titles) {
    censusWindows(desktop, ax, *pill.bundleId, titles);
    WindowPicker::adopt(*pill.bundleId);
    WindowPicker::askNow({*pill.bundleId}, "the hand reached its pill");
    platform::testing::runUntilIdle();
    return WindowPicker::petals(pill).value_or(std::vector<SliceConfig>{});
}

}  // namespace kestramond::testing
