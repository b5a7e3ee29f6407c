#pragma once

// The application delegate: it owns the trigger engine and the ring's controller for the life of
// the process, brings the system up in one fixed order when launching finishes, and hands back
// what the process took from the system when it quits. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/ProcessActivity.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

class AppDelegate : public platform::ApplicationDelegate {
public:
    // The two process activities: the ring must open at once at any moment.
    static constexpr std::uint64_t kLatencyActivityOptions = 0xFF00EFFFFF;
    static constexpr const char* kLatencyActivityReason =
        "Drovu must open its menu instantly at any moment";
    static constexpr std::uint64_t kKeepAwakeActivityOptions = 0xFFFFFF;
    static constexpr const char* kKeepAwakeActivityReason =
        "Radial menu must open instantly after long idle periods";
    static constexpr double kCalibrationSeconds = 180;
    static constexpr double kTapRetryInterval = 2;

    // `arguments`: the process's command line, the program path first.
    explicit AppDelegate(std::vector<std::string> arguments = {});
    ~AppDelegate() override;

    void applicationDidFinishLaunching() override;
    void applicationWillTerminate() override;

    // Begins the keep-awake activity once.
    void keepAwakeForInstantOpens();
    // Updates the launch-kind stamp and logs the launch kind.
    void logLaunchKind();
    void sweepIntruders();

    HotkeyManager& hotkeyManager() { return *hotkeyManager_; }
    RadialMenuController& menuController() { return *menuController_; }
    const std::shared_ptr<platform::ActivityToken>& latencyActivity() const { return latencyActivity_; }
    const std::shared_ptr<platform::ActivityToken>& awakeToken() const { return awakeToken_; }

    // ---- Trigger-engine wiring, trigger settings and configuration changes ----
    // The process-wide callbacks of the trigger engine.
    void installTriggerCallbacks();
    void applyHotkeySettings(const RadialConfig& config);
    void syncCapsTrigger(const RadialConfig& config, bool force);
    // The store's change callback: re-applies the configuration to the long-lived services.
    void configDidChange();

    // ---- Screen-capture stand-down ----
    void watchForScreenCapture();

    // ---- Launch at login and the Accessibility permission ----
    void syncLaunchAtLogin(bool enabled);
    // The alert shown when the event tap cannot be created.
    void showAccessibilityAlert();

    // ---- Status item, app menu and its actions ----
    void setupMainMenu();
    void setupStatusItem();
    // Shows the status item (creating it when missing) or removes it.
    void syncMenuBarIcon(bool show);

    // ---- End of the sections ----

private:
    // Ends the process without the quit sequence; the running flag goes first.
    void exitSkippingQuit(int status);
    void startTapRetry();
    static void updatePrimaryHeight();

    std::vector<std::string> arguments_;
    std::optional<bool> lastLaunchAtLogin_;
    std::unique_ptr<HotkeyManager> hotkeyManager_;
    std::unique_ptr<RadialMenuController> menuController_;
    std::shared_ptr<platform::ActivityToken> latencyActivity_;
    std::optional<bool> lastSyncedLaunchAtLogin_;
    std::shared_ptr<platform::ActivityToken> awakeToken_;
    platform::Timer sweepTimer_;
    platform::Timer tapRetryTimer_;
    std::vector<platform::NotificationCenter::Token> observers_;
    std::vector<platform::NotificationCenter::Token> workspaceObservers_;
    // Deferred blocks and observers hold the delegate weakly through this.
    std::shared_ptr<AppDelegate*> alive_;
};

}  // namespace kestramond
