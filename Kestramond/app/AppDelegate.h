#pragma once

// The application delegate: it owns the trigger engine and the ring's controller for the life of
// the process, brings the system up in one fixed order when launching finishes, and hands back
// what the process took from the system when it quits. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/panel/SidePanelApp.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Menu.h"
#include "Platform/appkit/ProcessActivity.h"
#include "Platform/appkit/StatusBar.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

class RadialMenuController;

class AppDelegate : public platform::ApplicationDelegate,
                    public platform::MenuDelegate,
                    public SidePanelApp {
public:
    // The two process activities: the ring must open at once at any moment.
    static constexpr std::uint64_t kLatencyActivityOptions = 0xFF00EFFFFF;
    static constexpr const char* kLatencyActivityReason =
        "Kestramond must open its menu instantly at any moment";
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
    const std::shared_ptr<platform::ActivityToken>& latencyActivity() const {
        return latencyActivity_;
    }
    const std::shared_ptr<platform::ActivityToken>& awakeToken() const { return awakeToken_; }

    // ---- Trigger-engine wiring, trigger settings and configuration changes ----
    // The process-wide callbacks of the trigger engine.
    void installTriggerCallbacks();
    void applyHotkeySettings(const RadialConfig& config);
    void syncCapsTrigger(const RadialConfig& config, bool force);
    // The store's change callback: re-applies the configuration to the long-lived services.
    void configDidChange();

    // ---- Screen-capture stand-down ----
    // Installs the trigger engine's screenshot-chord callback.
    void watchForScreenCapture();
    // While the system's screenshot interface runs: pauses the engine, quietens the ring, stands
    // the pointer dot down and lowers this program's floating windows, then watches four times a
    // second for the end of the capture and puts everything back. `instant`: the chord was on the
    // "3" key, which captures at once.
    void standDownForCapture(bool instant);
    // The window numbers of the system's screen-capture windows now on screen.
    static std::set<int> captureOverlayWindowIDs();

    // The watch timer of the stand-down in progress; invalid otherwise.
    platform::Timer captureResumeTimer;
    // The windows lowered by the stand-down in progress, back to front, with their levels.
    std::vector<std::pair<platform::Window*, platform::WindowLevel>> savedWindowLevels;
    // What one stand-down shares between its two event monitors and its timer.
    struct CaptureWatch {
        platform::Point lastPointer;   // the pointer at the previous tick
        bool firstTick = true;         // the next tick logs the pointer even if still
        bool overlaySeen = false;      // a watched capture window was on screen at some tick
        bool mouseDownSeen = false;    // the left button went down during the capture
        bool endSignal = false;        // Escape, or the left button up after going down
        std::set<int> watchedWindows;  // the capture windows seen during the first second
        double start = 0;              // uptime at the stand-down
        bool ringWasOpen = false;
        bool instant = false;
        platform::EventMonitor::Token globalMonitor = 0;
        platform::EventMonitor::Token localMonitor = 0;
    };

    // ---- Launch at login and the Accessibility permission ----
    void syncLaunchAtLogin(bool enabled);
    // The alert shown when the event tap cannot be created.
    void showAccessibilityAlert();

    // ---- Status item, app menu and its actions ----
    // The main menu: Edit with the standard editing commands.
    void setupMainMenu();
    // Creates the status item and a new, empty app menu.
    void setupStatusItem();
    // Shows the status item (creating it when missing) or removes it.
    void syncMenuBarIcon(bool show);
    // The status item's action: a right click opens the app menu, any other toggles the side panel.
    void statusItemClicked(platform::StatusBarButton* sender);
    // Rebuilds the app menu from live state as it opens; other menus are left alone.
    void menuNeedsUpdate(platform::Menu& menu) override;
    // A copy of the icon with "DEV" erased into its bottom edge, as a template image.
    static platform::drawing::Image devBadged(const platform::drawing::Image& image);

    // None while the item is hidden.
    std::shared_ptr<platform::StatusItem> statusItem;
    // Attached to the item only while a right click opens it.
    std::shared_ptr<platform::Menu> statusMenu;

    // Setting switches: each sets its field on a copy of the configuration, saves, applies the
    // change and logs the new value.
    void setTrail(bool on) override;
    void setGlideTrail(bool on) override;
    void setPomodoro(bool on) override;
    void setFPS(bool on);
    void setHyperKey(bool on) override;
    void setCursorStyle(const std::string& raw);
    void setCursorScope(const std::string& raw) override;
    void setCustomPointer(bool on) override;
    void setSpotlight(bool on) override;
    void setRoundBottomCorners(bool on) override;

    // The app menu's actions.
    void checkForUpdatesFromMenu();
    void openBugReporter();
    void openOnboarding() override;
    void openNextTour();
    void openDiscoverCard();
    void toggleReminders();
    void toggleTimingGuide();
    void showReminderNow();
    void toggleGuideBench();
    void resetTours();
    void resetReminders();
    void openShortcutMap();
    void simulateIdle();
    void toggleTouchScope();
    void toggleStripZones();
    void toggleStaticEntrance();
    // Restarts the multitouch devices and says how that went.
    void repairTrackpad();
    void toggleVeilTuner();
    void toggleFPS();
    void toggleParts();
    // Opens the universal menu in arrange mode, one main-queue turn later.
    void arrangeMenus();
    void openSettings();
    void openFullSettings();
    void editConfig();
    void quit();

    // Actions no row of the app menu sends.
    void toggleTrail();
    void toggleHyperKey();
    void toggleSpotlight();
    void toggleSounds();
    void toggleHaptics();
    // The sender's represented object, when it is a text, is the new style or scope.
    void setCursorStyle(platform::MenuItem& sender);
    void setCursorScope(platform::MenuItem& sender);
    void togglePhoneRemote();
    void reloadConfig();

private:
    // An action of the app menu answered by this delegate, which it holds weakly.
    platform::MenuItem::Action menuAction(std::string selector, void (AppDelegate::*method)());
    // Adds a row whose action is aimed at this delegate explicitly.
    platform::MenuItem& addAimedItem(platform::Menu& menu, std::string title, std::string selector,
                                     void (AppDelegate::*method)());
    void buildStatusMenu(platform::Menu& menu);
    std::shared_ptr<platform::Menu> discoverMenu();
    // The ids of the finished discover tours.
    static std::set<std::string> doneTours();
    // Sets one thing on a copy of the live configuration and saves the copy.
    void saveChanged(const std::function<void(RadialConfig&)>& change);
    // The roaming pointer dot as the configuration now wants it.
    static void startOrStopRoamingPointer();
    static void shutDownRoamingPointer();
    void toggleSidePanel();

public:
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
