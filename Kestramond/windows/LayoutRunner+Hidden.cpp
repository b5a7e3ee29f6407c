// Launching an app hidden so that its first window shows on the pill's display: the window is
// moved there while nobody sees it, and only then is the app shown and brought forward.

#include <cstdio>
#include <memory>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/LayoutRunner.h"
#include "Kestramond/windows/WindowManager.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// One hidden launch, carried by its callbacks (main thread, but for the looks' reads).
struct HiddenLaunch {
    std::string bundleId;
    std::string url;
    platform::Screen screen;
    platform::RunningApplication app;
    double started = 0;
};

// Reveals the app and brings it forward, logging how long it stayed hidden.
void hiddenLaunchShow(const std::shared_ptr<HiddenLaunch>& launch, const std::string& how) {
    auto& workspace = platform::Workspace::shared();
    workspace.unhide(launch->app);
    workspace.openApplication(launch->url, platform::OpenConfiguration{}, nullptr);
    const double ms = (platform::Clock::shared().uptime() - launch->started) * 1000;
    DebugLog::write([&] {
        char line[512];
        std::snprintf(line, sizeof line, "[LAUNCH] %s shown after %.0f ms — %s",
                      launch->bundleId.c_str(), ms, how.c_str());
        return std::string(line);
    });
}

// Waits for the hidden app's window: a look every 0.08 s for 2 s, its read made on the
// Accessibility queue.
void hiddenLaunchPoll(std::shared_ptr<HiddenLaunch> launch) {
    WindowManager::axAsync([launch] {
        auto window = WindowManager::primaryWindow(launch->app.processIdentifier);
        const double waited = platform::Clock::shared().uptime() - launch->started;
        platform::MainQueue::async([launch, window, waited] {
            const std::string& id = launch->bundleId;
            if (window) {
                const platform::AxElement moved = *window;
                WindowManager::move(moved, launch->screen, id + " (unseen)", [launch, moved] {
                    hiddenLaunchShow(launch, "moved while hidden");
                    platform::MainQueue::asyncAfter(LayoutRunner::kReassertAfter, [launch, moved] {
                        WindowManager::move(moved, launch->screen,
                                            launch->bundleId + " (re-assert)", nullptr);
                    });
                });
                return;
            }
            // Twenty-five looks of 0.08 s add up to 2 s less a rounding error.
            if (waited < LayoutRunner::kHiddenLooksFor - 1e-9) {
                platform::MainQueue::asyncAfter(LayoutRunner::kHiddenLookInterval,
                                                [launch] { hiddenLaunchPoll(launch); });
                return;
            }
            hiddenLaunchShow(launch, "no window while hidden — falling back to the visible move");
            LayoutRunner::firstWindow(id, [launch](std::optional<platform::AxElement> found) {
                if (found)
                    WindowManager::move(*found, launch->screen,
                                        launch->bundleId + " (visible fallback)", nullptr);
            });
        });
    });
}

}  // namespace

void LayoutRunner::openHidden(const std::string& bundleId, const std::string& url,
                              const platform::Screen& screen) {
    auto launch = std::make_shared<HiddenLaunch>();
    launch->bundleId = bundleId;
    launch->url = url;
    launch->screen = screen;
    platform::Workspace::shared().openApplication(
        url, platform::OpenConfiguration{false, true},
        [launch](const std::optional<platform::RunningApplication>& app,
                 const std::optional<std::string>& error) {
            if (!app) {
                DebugLog::write([&] {
                    return "[LAUNCH] " + launch->bundleId + ": hidden launch failed (" +
                           error.value_or("?") + ") — opening it the ordinary way";
                });
                platform::MainQueue::async([launch] {
                    platform::Workspace::shared().openApplication(
                        launch->url, platform::OpenConfiguration{}, nullptr);
                });
                return;
            }
            const platform::RunningApplication running = *app;
            platform::MainQueue::async([launch, running] {
                launch->app = running;
                launch->started = platform::Clock::shared().uptime();
                hiddenLaunchPoll(launch);
            });
        });
}

}  // namespace kestramond
